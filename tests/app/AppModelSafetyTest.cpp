#include "control/AppModel.h"
#include "services/Credentials.h"
#include "services/OwnKeyMode.h"
#include "support/Settings.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

// A hand-edited or damaged volume never plays the translation louder than the slider's maximum.
TEST(AppModelSafety, StoredVolumeIsClampedOrDefaulted) {
    struct Case {
        const char* name;
        QVariant stored;
        double volume;
    };
    const Case cases[] = {
        {"negative", -3.0, 0.0},
        {"fifty", 50, 2.0},
        {"just above", 2.01, 2.0},
        {"in range", 0.25, 0.25},
        {"top", 2.0, 2.0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 1.0},
        {"infinite", std::numeric_limits<double>::infinity(), 1.0},
        {"a string", u"50"_s, 1.0},
    };
    Credentials::clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::set(u"translation_volume"_s, c.stored);
        OwnKeyMode ownKey;
        const AppModel model(ownKey);
        EXPECT_DOUBLE_EQ(model.translationVolume(), c.volume);
    }
    Settings::remove(u"translation_volume"_s);
}

#include "audio-host/SourceList.h"

#include "audio-host/ProcessTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

PulseClient client(std::uint32_t index, pid_t pid, std::string name, std::string binary = "app") {
    PulseClient c;
    c.index = index;
    c.pid = pid;
    c.name = std::move(name);
    c.binary = std::move(binary);
    return c;
}

PulseSinkInput stream(std::uint32_t client, pid_t pid, bool corked) {
    PulseSinkInput s;
    s.index = client + 100;
    s.client = client;
    s.pid = pid;
    s.corked = corked;
    return s;
}

std::vector<std::string> labels(const std::vector<Source>& sources) {
    std::vector<std::string> result;
    for (const Source& source : sources)
        result.push_back(source.label + (source.active ? "*" : ""));
    return result;
}

TEST(ProcessTable, DescendantsStartWithTheProcessItself) {
    const ProcessTable table({{10, 1}, {11, 10}, {12, 11}, {13, 10}, {20, 1}});
    EXPECT_EQ(table.descendants(10), (std::vector<pid_t>{10, 13, 11, 12}));
    EXPECT_EQ(table.descendants(20), (std::vector<pid_t>{20}));
    EXPECT_EQ(table.descendants(999), (std::vector<pid_t>{999}));
}

struct BuildCase {
    const char* name;
    std::vector<PulseClient> clients;
    std::vector<PulseSinkInput> streams;
    std::vector<std::string> expected; // labels in order, "*" = active
};

class SourceListBuild : public testing::TestWithParam<BuildCase> {};

TEST_P(SourceListBuild, GroupsSortsAndFlags) {
    // 100 → 101 (same program's helper), 100 → 102 (another program it launched); 200, 300 unrelated.
    const ProcessTable table({{100, 1}, {101, 100}, {102, 100}, {200, 1}, {300, 1}, {400, 1}});
    EXPECT_EQ(labels(SourceList::build(GetParam().clients, GetParam().streams, table, 400)),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceListBuild,
    testing::Values(
        BuildCase{"ActiveFirstThenByteOrder",
                  {client(1, 200, "bravo"), client(2, 300, "Alpha"), client(3, 100, "alpha")},
                  {stream(1, 200, false)},
                  {"bravo*", "Alpha", "alpha"}},
        BuildCase{"UpperCaseBeforeLowerCase", {client(1, 200, "a"), client(2, 300, "B")}, {}, {"B", "a"}},
        BuildCase{"HelperMakesItsApplicationActive",
                  {client(1, 100, "Browser", "browser"), client(2, 101, "Browser", "browser")},
                  {stream(2, 101, false)},
                  {"Browser*"}},
        BuildCase{"LaunchedProgramIsListedOnItsOwn",
                  {client(1, 100, "Shell", "shell"), client(2, 102, "Meeting", "meeting")},
                  {stream(2, 102, false)},
                  {"Meeting*", "Shell*"}},
        BuildCase{"CorkedStreamIsIdle", {client(1, 200, "Player")}, {stream(1, -1, true)}, {"Player"}},
        BuildCase{"PidOfTheClientWhenTheStreamHasNone",
                  {client(1, 200, "Player")},
                  {stream(1, -1, false)},
                  {"Player*"}},
        BuildCase{"UnnamedSelfAndPidlessLeftOut",
                  {client(1, 200, ""), client(2, 400, "Host"), client(3, -1, "Server")},
                  {},
                  {}}),
    [](const testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

TEST(SourceList, EmptyListIsBracketsAndLineFeed) {
    EXPECT_EQ(SourceList::format({}), "[]\n");
}

TEST(SourceList, FormatsEveryMemberInOrderWithoutSpaces) {
    EXPECT_EQ(SourceList::format({Source{42, "Zoom", "us.zoom", true}, Source{7, "x", "", false}}),
              "[{\"id\":\"pid:42\",\"label\":\"Zoom\",\"bundleID\":\"us.zoom\",\"active\":true},"
              "{\"id\":\"pid:7\",\"label\":\"x\",\"bundleID\":\"\",\"active\":false}]\n");
}

TEST(SourceList, AnyLabelStillParses) {
    const std::vector<std::string> labels{
        "say \"hi\"",        "back\\slash",  std::string("nul\0in", 6), "tab\tline\nbell\x07", "del\x7f",
        "bad \xff\xfe utf8", "cut \xe2\x82", "Zoom 会议 ▶︎"};
    for (const std::string& label : labels) {
        const std::string text = SourceList::format({Source{1, label, label, false}});
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << text;
        const QString parsed = document.array().at(0).toObject().value(QStringLiteral("label")).toString();
        if (label.find('\xff') == std::string::npos && label.find("\xe2\x82") == std::string::npos)
            EXPECT_EQ(parsed, QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()))) << text;
        else
            EXPECT_TRUE(parsed.contains(QChar(0xFFFD))) << text;
    }
}

} // namespace

#pragma once

#include <QByteArray>
#include <QIODevice>

// A request body that can be read only once. Qt sends a request again by itself when the connection
// closes after the request went out and before an answer came; it can do that only by rewinding the
// body, which this device refuses once a byte has been read, so the request fails instead of reaching
// the backend twice.
class OneShotBody final : public QIODevice {
public:
    explicit OneShotBody(QByteArray data);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;
    // Succeeds only while nothing has been read.
    bool reset() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray m_data;
    qint64 m_offset = 0;
};

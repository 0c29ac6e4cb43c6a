#include "services/OneShotBody.h"

#include <algorithm>
#include <cstring>

OneShotBody::OneShotBody(QByteArray data)
    : m_data(std::move(data)) {
    // Unbuffered: QIODevice must not read ahead, or a rewind would look possible.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 OneShotBody::bytesAvailable() const {
    return m_data.size() - m_offset;
}

bool OneShotBody::atEnd() const {
    return m_offset >= m_data.size();
}

bool OneShotBody::reset() {
    return m_offset == 0;
}

qint64 OneShotBody::readData(char* data, qint64 maxSize) {
    const qint64 count = std::min(maxSize, bytesAvailable());
    std::memcpy(data, m_data.constData() + m_offset, static_cast<size_t>(count));
    m_offset += count;
    return count;
}

qint64 OneShotBody::writeData(const char*, qint64) {
    return -1;
}

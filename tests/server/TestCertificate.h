#pragma once

#include <QJsonObject>
#include <QString>

// A self-signed certificate for 127.0.0.1 and its key, made with openssl in a test's folder.
namespace TestCertificate {
// Writes cert.pem and key.pem (readable by this user only) into `folder`; false when openssl failed.
bool make(const QString& folder);
// The server's "tls" section naming them.
QJsonObject config();
} // namespace TestCertificate

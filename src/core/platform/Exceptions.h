#pragma once
// Base of the program's own exceptions: a French message for the user.
#include <QString>
#include <exception>

class EScolaro : public std::exception
{
public:
    explicit EScolaro(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &Message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The database could not be opened (unreachable server, missing file, refused login).
class EConnexion : public EScolaro
{
public:
    explicit EConnexion(QString message, bool baseAbsente = false)
        : EScolaro(std::move(message)), m_baseAbsente(baseAbsente)
    {
    }
    // The server answered that it has no database of that name.
    bool BaseAbsente() const noexcept { return m_baseAbsente; }

private:
    bool m_baseAbsente = false;
};

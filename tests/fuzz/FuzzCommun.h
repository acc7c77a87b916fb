#pragma once
// What the fuzz targets share: the bytes as the readers get them from a file
// or a field, and the stop for a broken promise of the code under test (an
// abort that libFuzzer records with the input that caused it).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Fuzz {

inline QByteArray Octets(const std::uint8_t *data, std::size_t taille)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(taille));
}

// The bytes read as UTF-8, as a typed or stored text reaches the program.
inline QString Texte(const std::uint8_t *data, std::size_t taille)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(taille));
}

[[noreturn]] inline void Echec(const char *quoi, const QString &detail)
{
    std::fprintf(stderr, "%s : %s\n", quoi, qPrintable(detail));
    std::abort();
}

} // namespace Fuzz

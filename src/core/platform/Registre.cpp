/*
 * Reads and writes single text values through QSettings, with a fresh object for each call, opened
 * in the scope that matches the root.
 */
#include "core/platform/Registre.h"

#include <QSettings>

namespace {
QSettings::Scope scopeOf(Registre::Racine racine)
{
    return racine == Registre::Racine::Machine ? QSettings::SystemScope : QSettings::UserScope;
}
} // namespace

namespace Registre {

QString Lit(Racine racine, const QString &nom)
{
    QSettings s(QSettings::NativeFormat, scopeOf(racine), QStringLiteral("Brelimar"),
                QStringLiteral("Kalistra"));
    // Without this, a value missing from the user scope could be answered from the machine-wide
    // one.
    s.setFallbacksEnabled(false);
    return s.value(nom).toString();
}

bool Modifiable(Racine racine)
{
    QSettings s(QSettings::NativeFormat, scopeOf(racine), QStringLiteral("Brelimar"),
                QStringLiteral("Kalistra"));
    return s.isWritable();
}

bool Ecrit(Racine racine, const QString &nom, const QString &valeur)
{
    QSettings s(QSettings::NativeFormat, scopeOf(racine), QStringLiteral("Brelimar"),
                QStringLiteral("Kalistra"));
    s.setFallbacksEnabled(false);
    if (!s.isWritable())
        return false;
    s.setValue(nom, valeur);
    // setValue may change only the copy in memory; sync forces the write, so that status can
    // report its failure.
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace Registre

/*
 * Builds the photo stamp in whole ten-thousandths of a day, with no floating point, and stores it
 * in the settings.
 */
#include "core/model/HorodatagePhotos.h"

#include "core/model/Classe_Parametre.h"
#include "core/platform/Horloge.h"
#include "core/toolbox/ToolBox.h"

namespace {
constexpr qint64 kMsParJour = 86'400'000;

// Ten-thousandths of a day since the former program's day 0, rounded as a
// four-decimal text is.
qint64 dixMilliemes(const QDateTime &instant)
{
    const qint64 ms = DayCountOfDate(instant.date()) * kMsParJour + instant.time().msecsSinceStartOfDay();
    // Noon adds exactly 5000. Rounding the whole count lets the last seconds before midnight carry
    // into the next day.
    return (ms * 10000 + kMsParJour / 2) / kMsParJour;
}

QString texte(qint64 dixMilliemes)
{
    // Padding to four digits keeps 5 as ".0005" rather than ".5".
    return QStringLiteral("%1.%2").arg(dixMilliemes / 10000).arg(dixMilliemes % 10000, 4, 10, QLatin1Char('0'));
}
} // namespace

QString TexteHorodatagePhotos(const QDateTime &instant) { return texte(dixMilliemes(instant)); }

void HorodatePhotos(TParametres &parametres)
{
    qint64 valeur = dixMilliemes(Horloge::Maintenant());
    if (texte(valeur) == parametres.DonneValeur(PARAM_HORODATAGE_PHOTOS))
        ++valeur;
    parametres.FixeValeur(PARAM_HORODATAGE_PHOTOS, texte(valeur));
    parametres.Save();
}

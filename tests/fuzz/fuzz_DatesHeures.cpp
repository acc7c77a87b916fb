// The date and time parsers of files and typed fields: any text gives a date,
// no date, or the documented exception; what is read writes back to itself.
#include "FuzzCommun.h"

#include "core/model/Heure.h"
#include "core/toolbox/ToolBox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t taille)
{
    const QString texte = Fuzz::Texte(data, taille);
    try {
        const QDate d = ParseDateCompact(texte);
        if (!d.isValid())
            Fuzz::Echec("date compacte lue mais invalide", texte);
        if (ParseDateCompact(FormatDateCompact(d)) != d)
            Fuzz::Echec("date compacte qui ne se relit pas", texte);
    } catch (const EConversion &) {
    }
    try {
        ParseTimeCompact(texte);
    } catch (const EConversion &) {
    }
    for (const QDate &d : {ParseDateSlash(texte), ParseDateDash(texte),
                           ParseTypedDate(texte, QDate(2025, 6, 15))}) {
        if (!d.isNull() && !d.isValid())
            Fuzz::Echec("date lue mais invalide", texte);
        // A date shown as the screens show it is typed back to the same date.
        if (d.isValid() && d.year() >= 1900 && d.year() <= 9999
            && ParseTypedDate(d.toString(QStringLiteral("dd/MM/yyyy")), QDate(2025, 6, 15)) != d)
            Fuzz::Echec("date qui ne se relit pas", texte);
    }
    if (const auto h = THeure::Parse(texte)) {
        const auto relue = THeure::Parse(h->ToTextWithSeconds());
        if (!relue || *relue != *h)
            Fuzz::Echec("heure qui ne se relit pas", texte + QStringLiteral(" -> ") + h->ToTextWithSeconds());
    }
    return 0;
}

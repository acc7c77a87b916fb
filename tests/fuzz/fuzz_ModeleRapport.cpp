// Report templates: any bytes give a template or the reader's own exception
// naming the template and its line, quickly and within bounds.
#include "FuzzCommun.h"

#include "core/reports/RapportModele.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t taille)
{
    QByteArray octets = Fuzz::Octets(data, taille);
    QBuffer flux(&octets);
    try {
        const auto modele = Rapport::TModeleRapport::Charge(flux, QStringLiteral("fuzz"));
        if (modele->Pages.empty())
            Fuzz::Echec("modèle sans page accepté", QString::fromUtf8(octets));
    } catch (const ERapport &e) {
        if (!e.Message().startsWith(QStringLiteral("Modèle de rapport \"fuzz\"")))
            Fuzz::Echec("message qui ne nomme pas le modèle", e.Message());
    }
    return 0;
}

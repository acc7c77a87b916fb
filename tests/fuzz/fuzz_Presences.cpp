// Attendance files from the scanner, the tablet or a site: any bytes give the
// file's lines, and each line its fields or the reader's own exception naming
// the file and the line.
#include "FuzzCommun.h"

#include "core/finance/ImportPresences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t taille)
{
    try {
        const TFichierPresences fichier = LitContenuPresences(Fuzz::Octets(data, taille), QStringLiteral("presences.txt"));
        for (int i = 0; i < fichier.Lignes.size(); ++i) {
            try {
                const TLignePresence l = LitLignePresence(fichier, i);
                if (!l.Jour.isValid())
                    Fuzz::Echec("ligne lue sans date valable", fichier.Lignes.at(i).join(QLatin1Char(';')));
            } catch (const EImportPresences &e) {
                if (!e.Message().contains(QStringLiteral("presences.txt")))
                    Fuzz::Echec("message qui ne nomme pas le fichier", e.Message());
            }
        }
    } catch (const EImportPresences &e) {
        if (!e.Message().contains(QStringLiteral("presences.txt")))
            Fuzz::Echec("message qui ne nomme pas le fichier", e.Message());
    }
    return 0;
}

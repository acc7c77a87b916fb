// Bank statement exports: the first byte chooses the layout by its value
// modulo 3 ("0" Direct Net, "1" Professionnel, "2" ING, as setting 58 names
// them), the other bytes are the file. Any file gives either
// movements the import can store whole, or the readers' own exception naming
// the file. A file read is decoded and split as LitReleve does, without the
// disk in between.
//
// What every movement of an accepted file holds: a date that exists, an
// amount an EXTRAITS row can take, texts that fit their columns once the
// communication is made ready for storing (step 1 does so before step 2
// stores the line), and the line it starts on. ING files never give a debit nor a
// movement without a payer.
#include "FuzzCommun.h"

#include "core/finance/ImportVirements.h"
#include "core/toolbox/FichierCsv.h"

namespace {
const QString FICHIER = QStringLiteral("releve.csv");

void verifieMessage(const EScolaro &e)
{
    if (!e.Message().contains(FICHIER))
        Fuzz::Echec("message qui ne nomme pas le fichier", e.Message());
}

void verifieTexte(const char *quoi, const QString &texte, int maximum)
{
    if (texte.size() > maximum)
        Fuzz::Echec(quoi, QStringLiteral("%1 caractères : %2").arg(texte.size()).arg(texte));
}

void verifie(const TLectureReleve &lecture, TFormatReleve format, int lignesFichier)
{
    if (lecture.SansDonneur < 0)
        Fuzz::Echec("nombre de lignes sans donneur négatif", QString::number(lecture.SansDonneur));
    int precedente = 0;
    for (const TMouvement &m : lecture.Mouvements) {
        const QString ligne = QString::number(m.Ligne);
        if (m.Ligne <= precedente || m.Ligne > lignesFichier)
            Fuzz::Echec("numéro de ligne hors du fichier ou hors d'ordre", ligne);
        precedente = m.Ligne;
        if (!m.Date.isValid() || m.Date < QDate(1899, 12, 30))
            Fuzz::Echec("mouvement sans date valable", ligne);
        if (m.Montant > TMoney::MontantMaximum || m.Montant < -TMoney::MontantMaximum)
            Fuzz::Echec("montant hors de la colonne", m.Montant.ToPlainText());
        verifieTexte("donneur d'ordre trop long", m.Donneur, LONGUEUR_DONNEUR_ORDRE);
        verifieTexte("compte trop long", m.Compte, LONGUEUR_NUM_CPT_DONNEUR);
        verifieTexte("communication trop longue", m.Communication, LONGUEUR_COMMUNICATION);
        verifieTexte("communication à enregistrer trop longue", CommunicationAEnregistrer(m.Communication),
                     LONGUEUR_COMMUNICATION);
        if (format == TFormatReleve::ING) {
            if (m.Montant < TMoney())
                Fuzz::Echec("débit ING gardé", m.Montant.ToPlainText());
            if (m.Donneur.isEmpty())
                Fuzz::Echec("mouvement ING sans donneur d'ordre", ligne);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t taille)
{
    if (taille == 0)
        return 0;
    const TFormatReleve format = data[0] % 3 == 0   ? TFormatReleve::DirectNet
                                 : data[0] % 3 == 1 ? TFormatReleve::Professionnel
                                                    : TFormatReleve::ING;
    const QString texte = DecodeTexteFichier(Fuzz::Octets(data + 1, taille - 1));
    // Lines as the readers count them: one more after every LF.
    const int lignesFichier = int(texte.count(QLatin1Char('\n'))) + 1;
    try {
        TLectureReleve lecture;
        if (format == TFormatReleve::ING) {
            lecture = LitING(texte, FICHIER);
        } else {
            const QList<TLigneCsv> lignes = AnalyseCsv(texte, FICHIER);
            lecture = format == TFormatReleve::Professionnel ? LitProfessionnel(lignes, FICHIER)
                                                             : LitDirectNet(lignes, FICHIER);
        }
        verifie(lecture, format, lignesFichier);
    } catch (const EImportVirements &e) {
        verifieMessage(e);
    } catch (const EFichierCsv &e) {
        verifieMessage(e);
    }
    // Any other exception leaves the screen, which catches only the program's
    // own: libFuzzer reports it as a crash.
    return 0;
}

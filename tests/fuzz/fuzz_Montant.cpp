// Typed amounts: any text is read or refused with a message, and an amount
// read is one whose own texts read back to it.
#include "FuzzCommun.h"

#include "core/model/Money.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t taille)
{
    const QString tape = Fuzz::Texte(data, taille);
    QString erreur;
    const auto montant = TMoney::Parse(tape, &erreur);
    if (!montant) {
        if (erreur.isEmpty())
            Fuzz::Echec("montant refusé sans message", tape);
        return 0;
    }
    if (*montant > TMoney::MontantMaximum || *montant < -TMoney::MontantMaximum)
        Fuzz::Echec("montant au-delà du maximum accepté", tape);
    for (const QString &texte : {montant->ToText(4), montant->Format(4), montant->ToShortText()}) {
        const auto relu = TMoney::Parse(texte);
        if (!relu || *relu != *montant)
            Fuzz::Echec("le texte d'un montant ne se relit pas", tape + QStringLiteral(" -> ") + texte);
    }
    return 0;
}

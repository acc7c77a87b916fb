/*
 * Holds the fixed table behind the print list and finds a title's position in it by an exact,
 * linear comparison.
 */
#include "app/pupilfile/DocumentsSignaletique.h"

namespace DocumentSignaletique {

const QList<TEntree> &Liste()
{
    // Built on the first call and shared by reference afterwards. The row order is what Place
    // returns, so moving a row changes its number.
    static const QList<TEntree> liste = {
        {EtiquettesDymo99012, false}, {EtiquettesDymo11352, false}, {Badge, false},
        {BadgeXerox, false},          {ListeIdentification, false}, {ListeIdentificationLarge, false},
        {Facture, true},              {ReleveFrais, true},          {DetailServices, true},
        {ListePrevisionnelle, true},  {DocumentONE, true},          {BalanceProvisoire, false},
        {BalanceDefinitive, false},   {AttestationFiscale, false},  {RecapRepasSoupes, true},
        {DocumentProvision, false},
    };
    return liste;
}

int Place(const QString &titre)
{
    const QList<TEntree> &l = Liste();
    for (int i = 0; i < l.size(); ++i)
        if (l[i].Titre == titre)
            return i;
    return -1;
}

} // namespace DocumentSignaletique

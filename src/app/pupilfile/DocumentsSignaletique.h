#pragma once
// The pupil record's print list: every document title in the order the print
// wizard offers them, and whether each is offered with a period. A unit of
// documents plugs a builder in by its title (TFrmSignaletique::AjouteDocument);
// only the documents that have a builder are offered, in this order, and the
// wizard's answer is dispatched on the chosen title, so that a document added
// later changes no number.
#include <QList>
#include <QString>

namespace DocumentSignaletique {

inline const QString EtiquettesDymo99012 =
    QStringLiteral("Etiquettes d'identification 89mm x 36mm (Etiquette Dymo 99012)");
inline const QString EtiquettesDymo11352 =
    QStringLiteral("Etiquettes d'identification 54mm x 25mm (Etiquette Dymo 11352)");
inline const QString Badge = QStringLiteral("Badge individuel d'identification (85mm x 54mm)");
inline const QString BadgeXerox = QStringLiteral("Badge individuel Xerox DocuCard (1 carte)");
inline const QString ListeIdentification = QStringLiteral("Liste d'identification par classe");
inline const QString ListeIdentificationLarge = QStringLiteral("Liste d'identification par classe - grand format");
inline const QString Facture = QStringLiteral("Facture");
inline const QString ReleveFrais = QStringLiteral("Relevé des frais effectifs");
inline const QString DetailServices = QStringLiteral("Relevé détaillé des services");
inline const QString ListePrevisionnelle = QStringLiteral("Liste prévisionnelle des frais");
inline const QString DocumentONE = QStringLiteral("Detail O.N.E. des accueils extrascolaires");
inline const QString BalanceProvisoire = QStringLiteral("Balance des comptes provisoire");
inline const QString BalanceDefinitive = QStringLiteral("Balance des comptes définitive");
inline const QString AttestationFiscale = QStringLiteral("Attestation fiscale");
inline const QString RecapRepasSoupes = QStringLiteral("Comptabilisation des repas et des soupes");
inline const QString DocumentProvision = QStringLiteral("Document de provision de compte");

struct TEntree
{
    QString Titre;
    bool Periode = false; // offered with a period
};

// The sixteen documents, in the order of the print list.
const QList<TEntree> &Liste();
// The place of a title in the list (0 to 15); -1 for a title not in it.
int Place(const QString &titre);

} // namespace DocumentSignaletique

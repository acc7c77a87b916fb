/*
 * Prints what identifies pupils: labels on a label printer, and badges and bar code lists through
 * the report preview. AjouteDocumentsIdentification plugs the five documents into the screen's
 * print list. Labels go through a state object kept as a child of the screen, which holds the
 * label engine from one print to the next; the label file must be open in that engine before a
 * pupil's fields are set. Badges and lists are built in a TConstructionDocument, and the two lists
 * share one builder and differ only in their template.
 */
#include "app/pupilfile/DocumentsIdentification.h"

#include "app/pupilfile/ConstructionDocument.h"
#include "app/pupilfile/DocumentsSignaletique.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/reports/ImprimanteEtiquettes.h"
#include "app/ui/Sablier.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/DocumentEleve.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Etiquettes.h"
#include "core/platform/Interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Names of the objects looked up in the label file; they must match those in the file, or
// TrouveObjet reports them missing.
const QString kNomEleve = QStringLiteral("NomEleve");
const QString kClasseEleve = QStringLiteral("ClasseEleve");
const QString kCodeBarre = QStringLiteral("CodeBarre");

// The pupils a badge or a list prints: a struck-off pupil only when chosen alone.
QList<TEleve *> ElevesImprimes(const QList<TEleve *> &eleves) { return ElevesDuDocument(eleves); }

// All three fields must agree: the same class and sub-class at two sites are two different
// classes.
bool MemeClasse(const TEleve &a, const TEleve &b)
{
    return a.CLASSE == b.CLASSE && a.SOUS_CLASSE == b.SOUS_CLASSE && a.CODE_IMPLANTATION == b.CODE_IMPLANTATION;
}

QString TypeCodeBarre() { return GlobalVar().Parametre(PARAM_CODE_BARRE); }

// Starts a block whenever the class differs from that of the pupil before, so the pupils must
// arrive grouped by class. An order of A, A, B, A gives three blocks, with class A appearing
// twice.
void ImprimeListe(TFrmSignaletique &ecran, const QList<TEleve *> &eleves, const QString &modele)
{
    TConstructionDocument doc(ecran, QStringLiteral("Liste des élèves"), modele);
    const TEleve *precedent = nullptr;
    TNoeudRapport *classe = nullptr;
    for (const TEleve *e : ElevesImprimes(eleves)) {
        // A block per class, started again at each change: the class itself
        // (code, sub-class, site), not its label, which two sites may share.
        if (!precedent || !MemeClasse(*e, *precedent)) {
            classe = doc.Ajoute(nullptr, e->DonneLibelleClasse());
            doc.Fixe(classe, QStringLiteral("Classe"), e->DonneLibelleClasse());
        }
        // Updated for each pupil, so the next one is compared with its direct neighbour and not
        // with the first of the block.
        precedent = e;
        TNoeudRapport *n = doc.Ajoute(classe, e->DonneNomPrenom());
        doc.Fixe(n, QStringLiteral("NomEleve"), e->NOM);
        doc.Fixe(n, QStringLiteral("PrenomEleve"), e->PRENOM);
        doc.Fixe(n, QStringLiteral("Matricule"), e->DonneMatriculeSansTiret());
    }
    doc.FixeVariable(QStringLiteral("TypeCodeBar"), TypeCodeBarre());
    doc.FixeVariable(QStringLiteral("NomEcole"), GlobalVar().Parametre(PARAM_ECOLE_NOM));
    // The year is stored as its first half: 2023 prints as "2023-2024". With no pupils loaded the
    // variable is not set.
    if (const TEleves *tous = GlobalVar().Eleves.get())
        doc.FixeVariable(QStringLiteral("AnneeScolaire"),
                         QStringLiteral("%1-%2").arg(tous->AnneeScolaire).arg(tous->AnneeScolaire + 1));
    doc.Affiche();
}

// The engine exists and the label file of the kind is open in it; false
// (the user told why) otherwise.
bool InitialiseEtiquettes(TEtiquettesSignaletique &etat, int type)
{
    // The engine is created at the first label print and then reused. After a failure the pointer
    // stays null, so the next print tries again.
    if (!etat.MoteurEtiquettes) {
        etat.MoteurEtiquettes = etat.CreeMoteur ? etat.CreeMoteur() : nullptr;
        if (!etat.MoteurEtiquettes) {
            Interaction::Courante().Message(QStringLiteral(
                "Impossible d'initialiser les pilotes d'impression. Veuillez vérifier l'installation de votre imprimante Dymo."));
            return false;
        }
    }
    // Type 1 selects the 99012 label and any other value the 11352 one;
    // AjouteDocumentsIdentification passes 1 and 2.
    const QString fichier = type == 1 ? QStringLiteral("EtiquetteEleve-99012.label") : QStringLiteral("EtiquetteEleve-11352.label");
    const QString chemin = QDir(etat.Dossier).absoluteFilePath(fichier);
    // Checked before Ouvre() so that a missing file gives a message naming it.
    if (!QFileInfo(chemin).isFile()) {
        Interaction::Courante().Message(
            type == 1 ? QStringLiteral("Impossible d'initialiser le fichier de modèle d'étiquette: \"EtiquetteEleve-99012.label\". "
                                       "Veuillez vérifier si le fichier EtiquetteLivre.LWL se trouve dans le répertoire courant.")
                      : QStringLiteral("Impossible d'initialiser le fichier de modèle d'étiquette : \"EtiquetteEleve-11352.label\". "
                                       "Veuillez vérifier si le fichier EtiquetteLivre.LWL se trouve dans le répertoire courant."));
        return false;
    }
    // Opened at each print, even with an engine already in place, because the previous print may
    // have used the other label size.
    etat.MoteurEtiquettes->Ouvre(chemin);
    return true;
}

// The object of that name, or 0 after telling the user it is missing.
int TrouveObjet(TMoteurEtiquettes &moteur, const QString &nom)
{
    const int poignee = moteur.TrouveObjet(nom);
    if (poignee == 0)
        Interaction::Courante().Message(QStringLiteral("Le modèle d'étiquette de contient pas de champs \"%1\".").arg(nom));
    return poignee;
}

// Fills the three objects of the open label and prints it. Each missing object returns before
// Imprime, so a label is not printed with only some of its fields. The engine must exist:
// InitialiseEtiquettes has to have returned true first.
void ImprimeEtiquetteEleve(TEtiquettesSignaletique &etat, const TEleve &e)
{
    TMoteurEtiquettes &moteur = *etat.MoteurEtiquettes;
    int poignee = TrouveObjet(moteur, kNomEleve);
    if (!poignee)
        return;
    moteur.Objet(poignee).FixeTexte(e.DonneNomPrenom());
    if (!(poignee = TrouveObjet(moteur, kClasseEleve)))
        return;
    moteur.Objet(poignee).FixeTexte(e.DonneLibelleClasse());
    if (!(poignee = TrouveObjet(moteur, kCodeBarre)))
        return;
    moteur.Objet(poignee).FixeCodeBarre(e.DonneMatriculeSansTiret());
    // The printer is asked for again at each label. CoupeEntree splits the chosen entry into the
    // name and port that Imprime takes; with no EntreeImprimante set it receives an empty entry.
    const Etiquettes::TImprimante imprimante =
        Etiquettes::CoupeEntree(etat.EntreeImprimante ? etat.EntreeImprimante() : QString());
    moteur.Imprime(imprimante.Nom, imprimante.Port, 1, 0);
}

} // namespace

// Sets the working defaults: label files beside the program, the platform's engine and its current
// printer. The three are members read at print time, so replacing one affects the next print. The
// screen is the QObject parent and deletes this object with itself.
TEtiquettesSignaletique::TEtiquettesSignaletique(QObject *ecran) : QObject(ecran)
{
    setObjectName(QStringLiteral("EtiquettesSignaletique"));
    Dossier = QCoreApplication::applicationDirPath();
    CreeMoteur = [] { return Etiquettes::CreeMoteur(); };
    EntreeImprimante = [] {
        const QStringList liste = Etiquettes::ListeImprimantes();
        const int courante = Etiquettes::ImprimanteCourante(liste);
        // A negative index means there is no current printer; it becomes an empty entry because
        // liste.at() needs a valid index.
        return courante < 0 ? QString() : liste.at(courante);
    };
}

TEtiquettesSignaletique::~TEtiquettesSignaletique() = default;

// Finds the state by its type among the screen's direct children and creates it if there is none,
// so repeated calls for one screen share the same engine and settings.
TEtiquettesSignaletique *TEtiquettesSignaletique::De(TFrmSignaletique &ecran)
{
    auto *etat = ecran.findChild<TEtiquettesSignaletique *>(QString(), Qt::FindDirectChildrenOnly);
    return etat ? etat : new TEtiquettesSignaletique(&ecran);
}

void AjouteDocumentsIdentification(TFrmSignaletique &ecran)
{
    using namespace DocumentSignaletique;
    // Called for its effect: the state exists as soon as the documents are registered, before any
    // label is printed.
    TEtiquettesSignaletique::De(ecran);
    // The print list passes a period to every document; these five have no use for it, and their
    // lambdas drop the two dates.
    ecran.AjouteDocument(EtiquettesDymo99012, [](TFrmSignaletique &s, const QList<TEleve *> &eleves, const QDate &,
                                                 const QDate &) { ImprimeEtiquettesDymo(s, eleves, 1); });
    ecran.AjouteDocument(EtiquettesDymo11352, [](TFrmSignaletique &s, const QList<TEleve *> &eleves, const QDate &,
                                                 const QDate &) { ImprimeEtiquettesDymo(s, eleves, 2); });
    ecran.AjouteDocument(BadgeXerox, [](TFrmSignaletique &s, const QList<TEleve *> &eleves, const QDate &,
                                        const QDate &) { ImprimeBadgesXerox(s, eleves); });
    ecran.AjouteDocument(ListeIdentification, [](TFrmSignaletique &s, const QList<TEleve *> &eleves, const QDate &,
                                                 const QDate &) { ImprimeListeCodesBarres(s, eleves); });
    ecran.AjouteDocument(ListeIdentificationLarge, [](TFrmSignaletique &s, const QList<TEleve *> &eleves,
                                                      const QDate &, const QDate &) { ImprimeListeCodesBarresLarge(s, eleves); });
}

// Leaves out struck-off pupils even when one is chosen alone, whereas the badges and lists go
// through ElevesImprimes, which keeps a pupil chosen alone.
void ImprimeEtiquettesDymo(TFrmSignaletique &ecran, const QList<TEleve *> &eleves, int type)
{
    TSablier sablier;
    TEtiquettesSignaletique &etat = *TEtiquettesSignaletique::De(ecran);
    if (!InitialiseEtiquettes(etat, type))
        return;
    // A missing object stops that pupil's label only: the next pupil tries
    // again (and is told again). An engine failure stops them all.
    for (const TEleve *e : eleves)
        if (!e->FLG_RADIE)
            ImprimeEtiquetteEleve(etat, *e);
}

void ImprimeBadgesXerox(TFrmSignaletique &ecran, const QList<TEleve *> &eleves)
{
    TConstructionDocument doc(ecran, QStringLiteral("Badge d'identification"), QStringLiteral("Xerox"));
    RemplitBadges(doc, eleves);
    doc.Affiche();
}

// Fills the document without showing it, which is left to the caller. Each pupil is a top record
// of its own, with no class level above as in ImprimeListe.
void RemplitBadges(TConstructionDocument &doc, const QList<TEleve *> &eleves)
{
    for (const TEleve *e : ElevesImprimes(eleves)) {
        TNoeudRapport *n = doc.Ajoute(nullptr, e->DonneNomPrenom());
        doc.Fixe(n, QStringLiteral("NomEleve"), e->NOM);
        doc.Fixe(n, QStringLiteral("PrenomEleve"), e->PRENOM);
        doc.Fixe(n, QStringLiteral("Classe"), e->DonneLibelleClasse());
        doc.Fixe(n, QStringLiteral("Matricule"), e->DonneMatriculeSansTiret());
    }
    // Set once for the document, since the bar code type is a school setting and not a pupil's.
    doc.FixeVariable(QStringLiteral("TypeCodeBar"), TypeCodeBarre());
}

void ImprimeListeCodesBarres(TFrmSignaletique &ecran, const QList<TEleve *> &eleves)
{
    ImprimeListe(ecran, eleves, QStringLiteral("ListeEleveCodeBarre"));
}

void ImprimeListeCodesBarresLarge(TFrmSignaletique &ecran, const QList<TEleve *> &eleves)
{
    ImprimeListe(ecran, eleves, QStringLiteral("ListeEleveCodeBarreLarge"));
}

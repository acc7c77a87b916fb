/*
 * Gathers a report's data, lays it out with its template and shows or exports the result. The
 * loading methods fill m_donnees, and Prepare runs it with the template and the hooks through the
 * layout into m_document. Affiche and ExportePdf both call Prepare first, so data must be loaded
 * before them, and a change made after a preview still reaches the export.
 */
#include "app/reports/Rapport.h"

#include "app/reports/Frm_Apercu.h"

#include <QFile>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

TRapport::TRapport(const QString &titre, QIODevice &modele, QObject *proprietaire)
    : QObject(proprietaire), m_titre(titre)
{
    m_donnees.FixeVariable(QStringLiteral("NomRapport"), titre);
    m_modele = Rapport::TModeleRapport::Charge(modele, titre);
    m_pdf.Titre = titre;
}

static void InitialiseRessources() { Q_INIT_RESOURCE(core); }

std::unique_ptr<TRapport> TRapport::DepuisRessource(const QString &titre, const QString &nom, QObject *proprietaire)
{
    // Resources linked from a static library may not register themselves, and the open below would
    // then fail.
    InitialiseRessources();
    QFile f(QStringLiteral(":/core/reports/") + nom + QStringLiteral(".xml"));
    if (!f.open(QIODevice::ReadOnly))
        throw ERapport(QStringLiteral("Le modèle de rapport \"%1\" n'existe pas.").arg(nom));
    auto r = std::make_unique<TRapport>(titre, f, proprietaire);
    return r;
}

void TRapport::ChargeArbre(const TArbreRapport &arbre) { m_donnees.Arbre().CopieDe(arbre); }

void TRapport::ChargeListe(const QTableWidget &liste)
{
    QList<TColonneRapport> colonnes;
    // Columns past MaxColonnes are dropped; the same n bounds captions and cells, so both keep
    // matching.
    const int n = std::min(liste.columnCount(), TDonneesRapport::MaxColonnes);
    for (int c = 0; c < n; ++c) {
        const QTableWidgetItem *entete = liste.horizontalHeaderItem(c);
        colonnes.append({entete ? entete->text() : QString(), liste.columnWidth(c)});
    }
    QList<QStringList> lignes;
    for (int l = 0; l < liste.rowCount(); ++l) {
        QStringList ligne;
        for (int c = 0; c < n; ++c) {
            // A cell that was never filled has no item; empty text holds its place so that later
            // values stay under their captions.
            const QTableWidgetItem *item = liste.item(l, c);
            ligne.append(item ? item->text() : QString());
        }
        lignes.append(ligne);
    }
    m_donnees.ChargeTable(colonnes, lignes);
}

void TRapport::ChargeGrille(const QTreeWidget &grille)
{
    QList<TColonneRapport> colonnes;
    const int n = std::min(grille.columnCount(), TDonneesRapport::MaxColonnes);
    const QTreeWidgetItem *entete = grille.headerItem();
    for (int c = 0; c < n; ++c)
        colonnes.append({entete ? entete->text(c) : QString(), grille.columnWidth(c)});
    QList<QStringList> lignes;
    // The iterator goes depth first, so a parent is followed by its children as plain rows,
    // collapsed ones included. It needs a non-const tree, hence the cast; the loop just reads.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&grille)); *it; ++it) {
        QStringList ligne;
        for (int c = 0; c < n; ++c)
            ligne.append((*it)->text(c));
        lignes.append(ligne);
    }
    m_donnees.ChargeTable(colonnes, lignes);
}

void TRapport::FixeProprietesPdf(const QString &auteur, const QString &sujet, const QString &nomFichier)
{
    m_pdf.Auteur = auteur;
    m_pdf.Sujet = sujet;
    m_nomFichier = Rapport::NomFichierPropre(nomFichier);
}

QString TRapport::DonneValeurColonne(const TNoeudRapport *ligne, int position) const
{
    // Positions start at 0: a row of 3 values accepts 0 to 2, and other positions, like a null
    // row, give empty text.
    if (!ligne || position < 0 || position >= ligne->Valeurs().Nombre())
        return QString();
    return ligne->Valeurs().ValeurA(position);
}

const Rapport::TDocumentPose &TRapport::Prepare()
{
    Rapport::TMiseEnPage mep(*m_modele, m_donnees, m_hooks);
    // The caller gets a reference to this member, so a later Prepare changes the document it sees.
    m_document = mep.Pose();
    return m_document;
}

void TRapport::Affiche()
{
    Prepare();
    TFrmApercu apercu(m_document, m_pdf, m_nomFichier.isEmpty() ? m_titre : m_nomFichier);
    apercu.exec();
}

QString TRapport::ExportePdf(const QString &chemin)
{
    Prepare();
    return Rapport::EcritPdf(m_document, chemin, m_pdf);
}

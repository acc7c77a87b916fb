#pragma once
// The tablet meal screen: a supervisor picks a grade, then a class, and taps
// the photo of each pupil who eats at noon. Each tap adds or removes the
// pupil's meal line of the day in the tablet's attendance file, which the
// synchronisation later imports. Works from the tablet's local files only:
// nothing here opens the database.
#include "app/shell/Frm_Travail.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QWidget;
class TCadrePhoto;
class TEleve;
class TEleves;

class TFrmPresenceRepas : public TFrmTravail
{
    Q_OBJECT
public:
    explicit TFrmPresenceRepas(QWidget *parent = nullptr);
    ~TFrmPresenceRepas() override;

    // The folder of the tablet's files.
    static QString Dossier();
    static QString FichierRepas();

    void FormShow();

    // Building and clearing of buttons and tiles.
    void CreeBoutonsAnnees();
    void CreeBoutonsClasses(const QString &annee);
    void AfficheClasse(const QString &libelle);
    void RangeCadres();
    void VideCadres();
    void VideBoutonsClasses();

    // Handlers of the created buttons and tiles.
    void BoutonAnneeClick(const QString &annee);
    void BoutonClasseClick(const QString &libelle);
    void BoutonRetourClick();
    void CadreMouseDown(TCadrePhoto *cadre);

    bool EstPresent(const TEleve &eleve, const QDate &jour) const;
    int ChercheLigne(const TEleve &eleve, const QDate &jour) const;
    // Both write the whole list; the list changes only once the file is written.
    bool MarquePresence(const TEleve &eleve, const QDate &jour);
    bool EffacePresence(const TEleve &eleve, const QDate &jour);
    static void AfficheStatut(TCadrePhoto *cadre, bool present);

    // For the tests and the benchmark.
    TEleves *Eleves() const { return m_eleves.get(); }
    const QStringList &Lignes() const { return m_lignes; }
    bool RepasModifiables() const { return m_lignesLisibles; }
    QList<QPushButton *> BoutonsAnnees() const;
    QList<QPushButton *> BoutonsClasses() const;
    QList<TCadrePhoto *> Cadres() const { return m_cadres; }
    bool ListeClassesDevant() const;
    QLabel *LblDate() const { return m_lblDate; }
    QLabel *LblClasse() const { return m_lblClasse; }
    QScrollArea *ZonePhotos() const { return m_scrollBox1; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void FormClose() override;

private:
    QPushButton *nouveauBouton(QWidget *parent, const QString &texte, int top);
    bool ecrit(const QStringList &lignes);

    void fixeLignes(QStringList lignes);

    std::unique_ptr<TEleves> m_eleves;
    QStringList m_lignes;
    // The lines in lower case: a class's statuses are found without walking
    // the whole file for each tile (it holds the whole school's meals).
    QSet<QString> m_lignesMinuscules;
    bool m_lignesLisibles = true;
    bool m_montre = false;
    QLabel *m_image1 = nullptr;
    QLabel *m_lblDate = nullptr;
    QLabel *m_lblClasse = nullptr;
    QStackedWidget *m_panClasse = nullptr;
    QWidget *m_scrollAnnee = nullptr;
    QWidget *m_scrollClasse = nullptr;
    QScrollArea *m_scrollBox1 = nullptr;
    QWidget *m_zoneCadres = nullptr;
    QList<TCadrePhoto *> m_cadres;
};

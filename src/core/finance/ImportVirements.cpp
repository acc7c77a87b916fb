#include "core/finance/ImportVirements.h"

#include "core/finance/Communication.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/Transaction.h"
#include "core/toolbox/FichierCsv.h"
#include "core/toolbox/ToolBox.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Where a message points: the file, its line and the field, as the user
// finds them in the bank's export.
struct TPosition
{
    const QString &Fichier;
    int Ligne;
};

[[noreturn]] void refuse(const TPosition &p, int champ, const QString &nomChamp, const QString &raison)
{
    throw EImportVirements(QStringLiteral("Fichier « %1 », ligne %2, champ %3 (%4) : %5")
                               .arg(p.Fichier)
                               .arg(p.Ligne)
                               .arg(champ)
                               .arg(nomChamp, raison));
}

const QString NOM_DATE = QStringLiteral("date du virement");
const QString NOM_MONTANT = QStringLiteral("montant");
const QString NOM_DONNEUR = QStringLiteral("nom du donneur d'ordre");
const QString NOM_COMPTE = QStringLiteral("numéro de compte");
const QString NOM_COMMUNICATION = QStringLiteral("communication");

// lu: the text as the file gives it, for the message.
QDate litDate(const QString &texte, const TPosition &p, int champ, const QString &lu)
{
    const QDate d = texte.contains(QLatin1Char('-')) ? ParseDateDash(texte) : ParseDateSlash(texte);
    if (!d.isValid())
        refuse(p, champ, NOM_DATE,
               lu.trimmed().isEmpty() ? QStringLiteral("la date manque.")
                                      : QStringLiteral("« %1 » n'est pas une date jour/mois/année.").arg(lu));
    return d;
}

TMoney litMontant(const QString &texte, const TPosition &p, int champ)
{
    const std::optional<TMoney> m = ParseMontantFrBE(texte);
    if (!m)
        refuse(p, champ, NOM_MONTANT,
               texte.trimmed().isEmpty() ? QStringLiteral("le montant manque.") : QStringLiteral("« %1 » n'est pas un montant (virgule pour les décimales, point entre les milliers).")
                   .arg(texte));
    return *m;
}

void verifieLongueur(const QString &texte, int maximum, const TPosition &p, int champ, const QString &nomChamp)
{
    if (texte.size() > maximum)
        refuse(p, champ, nomChamp,
               QStringLiteral("le texte a %1 caractères, %2 au plus peuvent être enregistrés.")
                   .arg(texte.size())
                   .arg(maximum));
}

// The places of one Belfius layout, fields counted from 1.
struct TDispositionBelfius
{
    int LignesEntete;
    int Date;
    int Montant;
    int Donneur;
    int Compte;
    int Communication;
};

TLectureReleve litBelfius(const QList<TLigneCsv> &lignes, const QString &fichier, const TDispositionBelfius &d)
{
    TLectureReleve lecture;
    for (int i = d.LignesEntete; i < lignes.size(); ++i) {
        const TLigneCsv &l = lignes.at(i);
        auto champ = [&](int n) { return n <= l.Champs.size() ? l.Champs.at(n - 1) : QString(); };
        // A line with nothing in it (a blank line left at the end by a
        // spreadsheet) is no movement.
        bool vide = true;
        for (const QString &c : l.Champs)
            vide = vide && c.trimmed().isEmpty();
        if (vide)
            continue;
        const TPosition p{fichier, l.Ligne};
        TMouvement m;
        m.Ligne = l.Ligne;
        m.Donneur = champ(d.Donneur);
        m.Date = litDate(champ(d.Date), p, d.Date, champ(d.Date));
        m.Montant = litMontant(champ(d.Montant), p, d.Montant);
        m.Communication = champ(d.Communication);
        m.Compte = champ(d.Compte);
        verifieLongueur(m.Donneur, LONGUEUR_DONNEUR_ORDRE, p, d.Donneur, NOM_DONNEUR);
        verifieLongueur(m.Compte, LONGUEUR_NUM_CPT_DONNEUR, p, d.Compte, NOM_COMPTE);
        verifieLongueur(m.Communication, LONGUEUR_COMMUNICATION, p, d.Communication, NOM_COMMUNICATION);
        lecture.Mouvements.append(m);
    }
    return lecture;
}

// The text of the details from the 1-based position debut, p characters long
// where p is the position of the first run of ten blanks in it; the whole rest
// when it has no such run. Trimmed.
QString jusquAuxBlancs(const QString &partie, int debut)
{
    const int p = partie.indexOf(QString(10, QLatin1Char(' ')));
    return (p < 0 ? partie.mid(debut - 1) : partie.mid(debut - 1, p + 1)).trimmed();
}

} // namespace

TFormatReleve FormatReleveDuParametre(const QString &valeur)
{
    if (valeur == QLatin1String("1"))
        return TFormatReleve::Professionnel;
    if (valeur == QLatin1String("2"))
        return TFormatReleve::ING;
    return TFormatReleve::DirectNet;
}

// -------------------------------------------------------------------- ING

TChampsING AnalyseLigneING(const QString &ligne)
{
    const QStringList champs = ligne.split(QLatin1Char(';'));
    auto champ = [&](int n) { return n <= champs.size() ? champs.at(n - 1) : QString(); };
    const QString d = champ(10);
    const QString de = QStringLiteral("De: ");
    const QString iban = QStringLiteral("IBAN: ");
    TChampsING r;

    QString marqueur;
    for (const QString &m : {QStringLiteral("Communication : "), QStringLiteral("Info personnelle: "),
                             QStringLiteral("Communication: ")})
        if (d.contains(m)) {
            marqueur = m;
            break;
        }
    const int posMarqueur = marqueur.isEmpty() ? -1 : d.indexOf(marqueur);

    const int posDe = d.indexOf(de);
    const int posIban = d.indexOf(iban);
    if (posDe >= 0) {
        // Up to the account; without one, up to the communication.
        int fin = posIban > posDe ? posIban : (posMarqueur > posDe ? posMarqueur : int(d.size()));
        r.Donneur = jusquAuxBlancs(d.mid(posDe, fin - posDe), 5);
    }
    if (posIban >= 0) {
        const int fin = posMarqueur > posIban ? posMarqueur : int(d.size());
        r.Compte = jusquAuxBlancs(d.mid(posIban, fin - posIban), 7);
    }
    if (posMarqueur >= 0) {
        // The last character of the details closes them and never belongs to
        // the communication.
        QString c = d.mid(posMarqueur + marqueur.size());
        if (posMarqueur + marqueur.size() < d.size())
            c.chop(1);
        r.Communication = ReplaceAll(c.trimmed(), QStringLiteral("***"), QStringLiteral("+++"));
    }
    r.DateLue = champ(5);
    r.Date = ConvertitDateING(r.DateLue);
    r.Montant = champ(7);
    return r;
}

QString ConvertitDateING(const QString &texte)
{
    const QChar sep = QLatin1Char('/');
    if (texte.size() == 10)
        return texte.mid(0, 2) + sep + texte.mid(3, 2) + sep + texte.mid(6, 4);
    if (texte.size() == 8)
        return texte.mid(0, 2) + sep + texte.mid(3, 2) + sep + QStringLiteral("20") + texte.mid(6, 2);
    return texte;
}

TLectureReleve LitING(const QString &texte, const QString &fichier)
{
    TLectureReleve lecture;
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    for (int i = 1; i < lignes.size(); ++i) {
        QString ligne = lignes.at(i);
        if (ligne.endsWith(QLatin1Char('\r')))
            ligne.chop(1);
        if (ligne.trimmed().isEmpty())
            continue;
        const TPosition p{fichier, i + 1};
        const TChampsING c = AnalyseLigneING(ligne);
        TMouvement m;
        m.Ligne = i + 1;
        // Every movement must convert, kept or not: no line is ever taken
        // without its date, and the debits are told from the credits by the amount.
        m.Date = litDate(c.Date, p, 5, c.DateLue);
        m.Montant = litMontant(c.Montant, p, 7);
        if (m.Montant < TMoney())
            continue;
        if (c.Donneur.isEmpty()) {
            ++lecture.SansDonneur;
            continue;
        }
        m.Donneur = c.Donneur;
        m.Compte = c.Compte;
        m.Communication = LineBreaksToSpaces(c.Communication).trimmed();
        verifieLongueur(m.Donneur, LONGUEUR_DONNEUR_ORDRE, p, 10, NOM_DONNEUR);
        verifieLongueur(m.Compte, LONGUEUR_NUM_CPT_DONNEUR, p, 10, NOM_COMPTE);
        verifieLongueur(m.Communication, LONGUEUR_COMMUNICATION, p, 10, NOM_COMMUNICATION);
        lecture.Mouvements.append(m);
    }
    return lecture;
}

TLectureReleve LitDirectNet(const QList<TLigneCsv> &lignes, const QString &fichier)
{
    return litBelfius(lignes, fichier, {13, 2, 11, 6, 5, 15});
}

TLectureReleve LitProfessionnel(const QList<TLigneCsv> &lignes, const QString &fichier)
{
    return litBelfius(lignes, fichier, {14, 4, 11, 6, 5, 9});
}

TLectureReleve LitReleve(const QString &fichier, TFormatReleve format)
{
    if (format != TFormatReleve::ING) {
        const QList<TLigneCsv> lignes = LitFichierCsv(fichier);
        return format == TFormatReleve::Professionnel ? LitProfessionnel(lignes, fichier)
                                                      : LitDirectNet(lignes, fichier);
    }
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        throw EImportVirements(QStringLiteral("Une erreur s'est produite pendant l'ouverture du fichier « %1 ».\n"
                                              "Le code d'erreur est : %2")
                                   .arg(fichier, f.errorString()));
    return LitING(DecodeTexteFichier(f.readAll()), fichier);
}

QString CommunicationAEnregistrer(const QString &lue)
{
    const QString forme = NormaliseCommunication(lue);
    return forme.size() > LONGUEUR_COMMUNICATION ? lue : forme;
}

// ----------------------------------------------------------------- import

TImportVirements::TImportVirements(TGlobalVar &g) : m_g(g) {}

TImportVirements::~TImportVirements() = default;

TEleves &TImportVirements::eleves() const
{
    if (!m_g.Eleves)
        throw EImportVirements(QStringLiteral("Aucune année scolaire n'est chargée."));
    return *m_g.Eleves;
}

TExtraits &TImportVirements::extraits() const
{
    if (!m_g.Extraits)
        m_g.Extraits = std::make_unique<TExtraits>(eleves().AnneeScolaire, eleves().Base());
    return *m_g.Extraits;
}

void TImportVirements::Ouvre()
{
    extraits();
    m_anneeCouranteForcee = m_g.Parametre(114) == QLatin1String("1");
}

void TImportVirements::vide()
{
    m_rangs.clear();
    m_status.clear();
    m_etape2Possible = false;
    m_extraitsRapproches = nullptr;
}

void TImportVirements::Etape1Annulee()
{
    vide();
    m_etape2Possible = true;
}

void TImportVirements::Etape1(const QString &fichier)
{
    vide();
    ChargeMouvements(LitReleve(fichier, FormatReleveDuParametre(m_g.Parametre(58))));
}

void TImportVirements::ChargeMouvements(const TLectureReleve &lecture)
{
    vide();
    for (const TMouvement &m : lecture.Mouvements) {
        auto r = std::make_unique<TRangImport>();
        r->Mouvement = m;
        m_rangs.push_back(std::move(r));
    }
    m_status << QStringLiteral("Le fichier compte %1 mouvements.").arg(m_rangs.size());
    if (lecture.SansDonneur > 0)
        m_status << QStringLiteral("%1 mouvement(s) sans nom de donneur d'ordre ignoré(s).").arg(lecture.SansDonneur);
    NormaliseCommunications();
    try {
        RapprocheExtraits();
    } catch (...) {
        vide();
        throw;
    }
    m_etape2Possible = true;
}

void TImportVirements::NormaliseCommunications()
{
    for (auto &r : m_rangs)
        r->Mouvement.Communication = CommunicationAEnregistrer(r->Mouvement.Communication);
}

void TImportVirements::RapprocheExtraits()
{
    TExtraits &ex = extraits();
    TRapprochementExtraits courants(ex);
    std::unique_ptr<TRapprochementExtraits> precedents;
    std::unique_ptr<TRapprochementExtraits> suivants;
    for (auto &r : m_rangs) {
        auto t = std::make_unique<TExtrait>();
        t->DONNEUR_ORDRE = r->Mouvement.Donneur;
        t->DATE_VIREMENT = r->Mouvement.Date;
        t->MONTANT = r->Mouvement.Montant;
        t->COMMUNICATION = r->Mouvement.Communication;
        t->NUM_CPT_DONNEUR = r->Mouvement.Compte;
        r->Nouveau.reset();
        r->NomEleve.clear();
        r->Classe.clear();
        r->Marque = MARQUE_AUCUNE;
        if (TExtrait *s = courants.Prend(*t)) {
            r->Extrait = s;
            AfficheEleveLigne(eleves().TrouveEleveExtrait(s->ID), *r);
            continue;
        }
        if (!precedents)
            precedents = std::make_unique<TRapprochementExtraits>(ex.DonneExtraitsPrecedents());
        if (TExtrait *s = precedents->Prend(*t)) {
            s->VuAnneePrecedente = true;
            r->Extrait = nullptr;
            AfficheEleveLigne(-1, *r);
            continue;
        }
        // A line moved to the next school year is not stored again here.
        if (!suivants)
            suivants = std::make_unique<TRapprochementExtraits>(ex.DonneExtraitsSuivants());
        if (suivants->Prend(*t)) {
            r->Extrait = nullptr;
            AfficheEleveLigne(-1, *r);
            r->NomEleve = QStringLiteral("Extrait de l'année suivante");
            continue;
        }
        r->Extrait = t.get();
        r->Nouveau = std::move(t);
    }
    m_extraitsRapproches = &ex;
}

void TImportVirements::Etape2(const std::function<void()> &pas)
{
    if (!m_etape2Possible)
        return;
    if (m_extraitsRapproches && m_extraitsRapproches != m_g.Extraits.get())
        throw EImportVirements(
            QStringLiteral("Une autre année scolaire a été chargée depuis l'étape n°1 : recommencez l'étape n°1."));
    TEleves &e = eleves();
    // Whatever happens, lines may have been booked: the statement map is read again.
    struct TPerime
    {
        TEleves &E;
        ~TPerime() { E.ExtraitsPerimes = true; }
    } perime{e};
    EnregistreNouveauxExtraits(pas);
    if (m_g.Parametre(107) == QLatin1String("1"))
        AttribueParCommunicationType(pas);
    else
        AttribueParCommunication(pas);
    m_etape2Possible = false;
}

namespace {

// The lock under which statement lines are stored: written (to itself) first
// in the transaction, so that a second workstation storing lines meanwhile
// waits for the first one's commit. False when the row was written by a
// transaction that committed after this one began (the caller begins again).
bool prendVerrouExtraits(const QSqlDatabase &db)
{
    QSqlQuery verrou(db);
    verrou.prepare(QStringLiteral("UPDATE VERROUS SET NOM = NOM WHERE NOM = 'EXTRAITS'"));
    const bool ok = verrou.exec();
    const QSqlError erreur = verrou.lastError();
    const int lignes = ok ? verrou.numRowsAffected() : 0;
    verrou = QSqlQuery();
    if (!ok) {
        if (erreur.nativeErrorCode() == QLatin1String("-913"))
            return false;
        throw EDistributor(erreur.text(), QStringLiteral("VERROUS"));
    }
    if (lignes != 1)
        throw EDistributor(QStringLiteral("Le verrou des extraits manque dans la base : relancez le programme "
                                          "pour mettre la base à jour."),
                           QStringLiteral("VERROUS"));
    return true;
}

} // namespace

int TImportVirements::EnregistreNouveauxExtraits(const std::function<void()> &pas)
{
    TExtraits &ex = extraits();
    const QSqlDatabase db = ex.Base();
    // How many lines of each kind the year holds as far as this import
    // knows: the loaded ones, then each one it stores or finds stored.
    QHash<QString, int> connus;
    for (int i = 0; i < ex.Count(); ++i)
        ++connus[CleExtrait(*ex.DonneExtrait(i))];
    int ailleurs = 0;
    for (auto &r : m_rangs) {
        if (r->Nouveau && r->Nouveau->ID < 0) {
            int &connu = connus[CleExtrait(*r->Nouveau)];
            TExtrait *l = nullptr;
            // A line not stored (a failed save, or no key from the counter)
            // goes back to its row: it is never saved later by chance with
            // another line, and the row is not assigned.
            auto reprend = [&] {
                if (l && l->ID == -1 && ex.Contains(l)) {
                    ex.Remove(l);
                    r->Nouveau.reset(l);
                }
                l = nullptr;
            };
            try {
                for (int essai = 1;; ++essai) {
                    TTransaction transaction(db);
                    if (!prendVerrouExtraits(db)) {
                        // Another workstation stored lines since this
                        // transaction began: begin again to see them.
                        transaction.Rollback();
                        if (essai == 50)
                            throw EImportVirements(
                                QStringLiteral("Un autre poste enregistre des extraits en même temps : "
                                               "recommencez l'étape n°2 quand il aura terminé."));
                        continue;
                    }
                    if (ex.CompteIdentiquesEnBase(*r->Nouveau) > connu) {
                        r->EnregistreAilleurs = true;
                        break;
                    }
                    transaction.Enrole(ex);
                    l = ex.AjouteExtrait(r->Nouveau.release());
                    ex.Save();
                    if (l->ID == -1) { // no key from the counter: the user has been told
                        transaction.Rollback();
                        break;
                    }
                    transaction.Commit();
                    break;
                }
            } catch (...) {
                reprend();
                throw;
            }
            reprend();
            if (r->EnregistreAilleurs) {
                r->Nouveau.reset();
                r->Extrait = nullptr;
                r->NomEleve = QStringLiteral("Enregistré par un autre poste");
                ++ailleurs;
            }
            if (r->EnregistreAilleurs || (r->Extrait && r->Extrait->ID > 0))
                ++connu;
        }
        if (pas)
            pas();
    }
    if (ailleurs > 0)
        m_status << QStringLiteral("%1 mouvement(s) enregistré(s) entre-temps par un autre poste : "
                                   "ils y sont attribués, pas ici.")
                        .arg(ailleurs);
    return ailleurs;
}

bool TImportVirements::extraitAttribuable(const TRangImport &r) const
{
    // Hidden lines are left to the user.
    return r.Extrait && !r.Extrait->FLG_IGNORE;
}

void TImportVirements::inconnuDuRang(TRangImport &rang, TComptesAttribution &n) const
{
    rang.Marque = MARQUE_INCONNU;
    ++n.Inconnus;
}

void TImportVirements::comptabilise(TRangImport &rang, int eleveId, int mois, int type, TComptesAttribution &n)
{
    const int eleve = CreePaiementEleve(eleveId, mois, rang.Extrait, 0,
                                        QStringLiteral("Votre virement du ") + DateToStrOrEmpty(rang.Extrait->DATE_VIREMENT),
                                        type);
    if (eleve > 0) {
        AfficheEleveLigne(eleve, rang);
        ++n.Comptabilises;
    } else {
        // A pupil not of the loaded year, or a line that could not be booked.
        inconnuDuRang(rang, n);
    }
}

TComptesAttribution TImportVirements::AttribueParCommunication(const std::function<void()> &pas)
{
    TComptesAttribution n;
    TEleves &e = eleves();
    for (auto &r : m_rangs) {
        TRangImport &rang = *r;
        auto inconnu = [&] { inconnuDuRang(rang, n); };
        if (rang.EnregistreAilleurs) {
        } else if (!rang.Extrait) {
            ++n.Regularisations;
        } else if (!extraitAttribuable(rang)) {
        } else if (rang.Extrait->ID <= 0) {
            inconnu();
        } else if (e.TrouveEleveExtrait(rang.Extrait->ID) > 0) {
        } else {
            const std::optional<TCommunicationEleve> c =
                DecodeCommunication(ExtraitCommunication(rang.Extrait->COMMUNICATION));
            if (c && c->Annee + 2000 == e.AnneeScolaire && c->Mois >= 1 && c->Mois <= 12) {
                const int type = c->Type == 1 ? VERSEMENT_SERVICES : c->Type == 2 ? VERSEMENT_FRAIS : VERSEMENT_GENERAL;
                comptabilise(rang, c->Eleve, c->Mois, type, n);
            } else {
                inconnu();
            }
        }
        if (pas)
            pas();
    }
    m_status << QString() << QStringLiteral("%1 mouvements ont été comptabilisés.").arg(n.Comptabilises)
             << QStringLiteral("%1 mouvements sont inconnus.").arg(n.Inconnus)
             << QStringLiteral("%1 mouvements sont des régularisations.").arg(n.Regularisations);
    return n;
}

TComptesAttribution TImportVirements::AttribueParCommunicationType(const std::function<void()> &pas)
{
    TComptesAttribution n;
    TEleves &e = eleves();
    for (auto &r : m_rangs) {
        TRangImport &rang = *r;
        auto inconnu = [&] { inconnuDuRang(rang, n); };
        if (!extraitAttribuable(rang)) {
        } else if (rang.Extrait->ID <= 0) {
            inconnu();
        } else {
            const std::optional<TCommunicationType> c =
                DecodeCommunicationType(ExtraitCommunication(rang.Extrait->COMMUNICATION));
            const int annee = !c ? -1 : m_anneeCouranteForcee ? m_g.AnneeScolaire - 2000 : c->Annee;
            if (c && annee + 2000 == e.AnneeScolaire) {
                const int type = c->Type == 1 || c->Type == 3 ? VERSEMENT_SERVICES
                                 : c->Type == 2               ? VERSEMENT_FRAIS
                                                              : VERSEMENT_GENERAL;
                comptabilise(rang, c->Eleve, 0, type, n);
            } else {
                inconnu();
            }
        }
        if (pas)
            pas();
    }
    m_status << QString() << QStringLiteral("%1 mouvements ont été comptabilisés.").arg(n.Comptabilises)
             << QStringLiteral("%1 mouvements sont inconnus.").arg(n.Inconnus);
    return n;
}

int TImportVirements::EleveDeLExtrait(int extraitId) const
{
    QSqlQuery q(eleves().Base());
    q.setForwardOnly(true);
    // No ORDER BY: the engine would walk the fee lines in key order, every
    // one of them for a line nobody holds, instead of taking the index.
    q.prepare(QStringLiteral("SELECT ELEVE_ID FROM FRAIS_ELEVE WHERE EXTRAIT_ID = ? ROWS 1"));
    q.addBindValue(extraitId);
    if (!q.exec())
        throw EDistributor(q.lastError().text(), QStringLiteral("FRAIS_ELEVE"));
    const int eleve = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return eleve;
}

int TImportVirements::CreePaiementEleve(int eleveId, int mois, TExtrait *ligne, int groupeId,
                                        const QString &remarque, int typePaiement)
{
    TEleves &e = eleves();
    TEleve *eleve = e.TrouveEleve(eleveId);
    if (!eleve || !ligne || ligne->ID <= 0)
        return 0;
    TAllFraisEleve *frais = eleve->DonneFrais();
    const QSqlDatabase db = e.Base();

    auto nouvelle = std::make_unique<TFraisEleve>();
    nouvelle->LISTEFRAIS_ID = 0;
    nouvelle->REMARQUE = remarque;
    nouvelle->MONTANT_VERSE = ligne->MONTANT;
    nouvelle->MOIS = mois;
    nouvelle->EXTRAIT_ID = ligne->ID;
    nouvelle->TYPE_FAMILLE_FRAIS = typePaiement;
    nouvelle->GROUPE_FRAIS_ID = groupeId;
    TFraisEleve *ajoutee = nullptr;
    // A fee line that was not stored leaves the pupil's lines again, so that
    // no later save of the pupil stores it.
    auto retire = [&] {
        if (ajoutee && ajoutee->ID == -1 && frais->Contains(ajoutee)) {
            frais->Remove(ajoutee);
            delete ajoutee;
        }
        ajoutee = nullptr;
    };

    int titulaire = 0;
    bool conflit = false;
    try {
        TTransaction transaction(db);
        // The statement line's row is written (to itself) first: another
        // workstation booking the same line meanwhile waits for this
        // transaction and is then refused, so that what is read below stays
        // true until the commit.
        QSqlQuery verrou(db);
        verrou.prepare(QStringLiteral("UPDATE EXTRAITS SET TYPE_RESPONSABLE = TYPE_RESPONSABLE WHERE EXTRAIT_ID = ?"));
        verrou.addBindValue(ligne->ID);
        const bool verrouille = verrou.exec();
        const QSqlError erreur = verrou.lastError();
        const int lignesVerrouillees = verrouille ? verrou.numRowsAffected() : 0;
        verrou.finish();
        if (!verrouille) {
            // -913: the row was written by a transaction that committed
            // after this one began, that is another workstation's booking.
            if (erreur.nativeErrorCode() != QLatin1String("-913"))
                throw EDistributor(erreur.text(), QStringLiteral("EXTRAITS"));
            conflit = true;
        } else if (lignesVerrouillees == 0) {
            // The line is no longer stored (moved or deleted elsewhere).
            return 0;
        } else {
            titulaire = EleveDeLExtrait(ligne->ID);
            if (titulaire == 0) {
                transaction.Enrole(*frais);
                ajoutee = frais->AjouteLigne(nouvelle.release());
                frais->Save();
                if (ajoutee->ID == -1) { // no key from the counter: the user has been told
                    transaction.Rollback();
                    retire();
                    return 0;
                }
                transaction.Commit();
                titulaire = eleveId;
            }
        }
    } catch (...) {
        retire();
        throw;
    }
    if (conflit)
        titulaire = EleveDeLExtrait(ligne->ID);
    // The lock gave the statement line's row a new version: the collection
    // reads it again, so that a later change of the line is not refused.
    if (ajoutee && m_g.Extraits && m_g.Extraits->Contains(ligne) && ligne->State == STATE_UNCHANGED)
        m_g.Extraits->Reread(ligne);
    if (titulaire > 0 && !e.ExtraitsPerimes)
        e.ElevesParExtrait.insert(ligne->ID, titulaire);
    return titulaire;
}

void TImportVirements::OublieExtrait(const TExtrait *ligne)
{
    for (auto &r : m_rangs) {
        if (ligne && r->Extrait == ligne)
            r->Extrait = nullptr;
    }
}

void TImportVirements::AfficheEleveLigne(int eleveId, TRangImport &rang) const
{
    TEleve *eleve = eleveId > 0 ? eleves().TrouveEleve(eleveId) : nullptr;
    if (eleve) {
        rang.NomEleve = eleve->DonneNomPrenom();
        rang.Classe = eleve->DonneLibelleClasse();
        rang.Marque = MARQUE_COMPTABILISE;
    } else if (eleveId == -1) {
        rang.NomEleve = QStringLiteral("Extrait de l'année précédente");
        rang.Marque = MARQUE_ANNEE_PRECEDENTE;
    } else {
        rang.Marque = MARQUE_INCONNU;
    }
    if (rang.Extrait && rang.Extrait->FLG_IGNORE)
        rang.Marque = MARQUE_CACHE;
}

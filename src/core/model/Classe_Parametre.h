#pragma once
// The school's numbered settings (table PARAMETRE): every value is a text read
// and written by its number. The collection is loaded once at start-up; a value
// changed through FixeValeur is seen at once by every reader, and is stored at
// the next Save of the collection.
#include "core/model/Distributor.h"

#include <QString>

// Setting numbers.
enum : int {
    PARAM_ECOLE_NOM = 1,
    PARAM_ECOLE_ADRESSE = 2,
    PARAM_ECOLE_CODE_POSTAL = 3,
    PARAM_ECOLE_LOCALITE = 4,
    PARAM_ECOLE_TELEPHONE = 5,
    PARAM_FORMAT_IMPORT = 6,              // "2" = layout B of the pupil import
    PARAM_IMPLANTATION_NOM = 9,
    PARAM_TEXTE_FACTURE = 10,
    PARAM_COMPTE_BANCAIRE = 11,
    PARAM_HEURE_DEBUT_LMJV = 12,
    PARAM_MINUTE_DEBUT_LMJV = 13,
    PARAM_HEURE_FIN_LMJV = 14,
    PARAM_MINUTE_FIN_LMJV = 15,
    PARAM_HEURE_DEBUT_MERCREDI = 16,
    PARAM_MINUTE_DEBUT_MERCREDI = 17,
    PARAM_HEURE_FIN_MERCREDI = 18,
    PARAM_MINUTE_FIN_MERCREDI = 19,
    PARAM_ECOLE_EMAIL = 20,
    PARAM_DIRECTION_NOM = 21,
    PARAM_DIRECTION_PRENOM = 22,
    PARAM_DIRECTION_TITRE = 23,
    PARAM_SANS_SERVICES_RELEVE = 24,      // flag
    PARAM_MODE_PROVISION = 25,            // flag
    PARAM_TEXTE_RELEVE = 26,
    PARAM_ANNEE_SCOLAIRE = 27,            // current school year N
    PARAM_CODE_BARRE = 28,                // "1" Codabar, "2" Code 39
    PARAM_FORFAIT_GARDERIE_JOUR = 30,     // flag
    PARAM_FILTRE_IMPORT = 31,
    PARAM_DATE_PAIEMENT_FACTURE = 32,     // flag
    PARAM_FTP_SERVEUR = 33,
    PARAM_FTP_UTILISATEUR = 34,
    PARAM_FTP_MOT_DE_PASSE = 35,          // protected: DonneValeurProtegee / FixeValeurProtegee
    PARAM_IMPORT_FTP = 36,                // flag
    PARAM_MODE_ATTESTATION_FISCALE = 40,  // "1" to "4"
    PARAM_MODULE_REPAS = 41,              // on for any text but "0"
    PARAM_BALANCE_FACTURE = 42,           // flag
    PARAM_VIREMENT_BENEFICIAIRE = 50,
    PARAM_VIREMENT_IBAN = 51,
    PARAM_VIREMENT_BIC = 52,
    PARAM_VIREMENT_ADRESSE = 53,
    PARAM_VIREMENT_CODE_POSTAL = 54,
    PARAM_VIREMENT_LOCALITE = 55,
    PARAM_PROVISION_SERVICES = 56,        // amount
    PARAM_PROVISION_FRAIS = 57,           // amount
    PARAM_TYPE_COMPTE_BANCAIRE = 58,      // "" Belfius (Direct Net), "1" Belfius Professionel, "2" ING
    PARAM_MODE_ACTIVITES = 100,           // "1" or "2"
    PARAM_PRIX_REPAS_MATERNEL = 101,      // amount
    PARAM_PRIX_REPAS_PRIMAIRE = 102,      // amount
    PARAM_LIBELLE_ETUDE = 103,            // flag
    PARAM_ONE_MAX_JOURNALIER = 104,       // flag
    PARAM_MODE_REDUCTION_ACTIVITE = 105,  // 0 to 3
    PARAM_PRIX_REPAS_PROFESSEUR = 106,    // amount
    PARAM_FACTURE_ETAT_COMPTE = 107,      // flag
    PARAM_FACTURE_REPAS = 108,            // flag
    PARAM_ETUDE_PUIS_GARDERIE = 109,      // flag
    PARAM_FACTURE_VIREMENT = 110,         // flag
    PARAM_ATTESTATION_ASBL = 111,         // flag
    PARAM_FACTURE_SANS_ACTIVITES = 112,   // flag
    PARAM_MULTI_IMPLANTATION = 113,       // flag
    PARAM_COMMUNICATION_SANS_ANNEE = 114, // flag
    PARAM_HORODATAGE_PHOTOS = 115,        // date-time as a number text
};

class TParametre : public TBaseObject
{
public:
    QString VALEUR;
};

class TParametres : public TDistributorOf<TParametre>
{
public:
    // Loads every row from the shared connection (or from the given one).
    TParametres();
    explicit TParametres(const QSqlDatabase &db);

    // The value, without trailing blanks; empty text when there is no such setting.
    QString DonneValeur(int numero) const;
    // Sets the value (trailing blanks dropped, as the column cannot keep them),
    // creating the setting when absent. Saved by the next Save.
    void FixeValeur(int numero, const QString &valeur);
    // Gives the record the number as key and adds it (new, or marked modified).
    TParametre *AjouteParametre(int numero, TParametre *parametre);
    TParametre *TrouveParametre(int numero) const;
    TParametre *DonneParametre(int position) const { return Item(position); }

    // A flag is on exactly when its text is "1".
    bool DonneDrapeau(int numero) const;
    void FixeDrapeau(int numero, bool actif);

    // A setting kept in protected form (the FTP password). Reading gives the
    // text back; a value stored as typed is read as it stands; a value that
    // cannot be opened gives empty text and the user is told why. Writing
    // stores the protected form; false (the user told, nothing changed) when
    // it cannot be made.
    QString DonneValeurProtegee(int numero) const;
    bool FixeValeurProtegee(int numero, const QString &clair);

protected:
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
    void WriteItem(int index, TRowBuffer &row) override;
    bool PositionRecord(TBaseObject *record) override;
};

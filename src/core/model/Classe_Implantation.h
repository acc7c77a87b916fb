#pragma once
// The school's sites (implantations). Every pupil's class assignment names the
// code of its site; the pupil tree shows a site level when there are several.
#include "core/model/Distributor.h"

#include <QSqlDatabase>
#include <QString>

// A site would get a code another site already has.
class EImplantationExist : public EScolaro
{
public:
    EImplantationExist()
        : EScolaro(QStringLiteral("Un objet avec un code identique existe déjà dans le système"))
    {
    }
};

class TImplantation : public TBaseObject
{
public:
    QString CODE_IMPLANTATION;
    QString LIBELLE_COURT;
    QString LIBELLE_LONG;
    QString ADRESSE;
    QString CODE_POSTAL;
    QString LOCALITE;
    QString TELEPHONE;
    QString FAX;
    QString RESPONSABLE;
    QString RESPONSABLE_PRENOM;
    bool OBSOLETE = false;

    // ADRESSE - CODE_POSTAL LOCALITE, as printed under the school's name.
    QString DonneAdresse() const;
};

class TImplantations : public TDistributorOf<TImplantation>
{
public:
    // Every site, by code. An invalid database means the shared connection.
    explicit TImplantations(const QSqlDatabase &db = QSqlDatabase());

    TImplantation *DonneImplantation(int position) const { return Item(position); }
    // Adds a site (or marks a stored one modified). A site without code is
    // returned as it is and not added; a code held by another site throws
    // EImplantationExist and nothing is added.
    TImplantation *AjouteImplantation(TImplantation *site);
    // The first site whose code matches (the given code trimmed, both upper-cased).
    TImplantation *TrouveImplantation(const QString &code) const;
    // The same, skipping one site (the one being edited).
    TImplantation *TrouveImplantationAutre(const QString &code, const TImplantation *ignore) const;
    // The same comparison with both sides trimmed, as used for the site of a pupil.
    TImplantation *TrouveImplantationCodeLibre(const QString &code) const;

protected:
    void DefineSQL() override;
    void LoadFromQuery(QSqlQuery &query) override;
    void ReadItem(const QSqlQuery &query, TBaseObject *record) override;
    void WriteItem(int index, TRowBuffer &row) override;
};

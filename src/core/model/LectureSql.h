#pragma once
// Reading the columns of a loaded row by name, with the NULL rules every
// collection of the fees follows: NULL reads 0 (numbers, money), false (yes/no)
// or no date; a yes/no column is true only when it equals 1.
#include "core/model/Money.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

class TColonnesLues
{
public:
    explicit TColonnesLues(const QSqlQuery &query) : m_query(query), m_record(query.record()) {}

    int Entier(const char *nom) const { return valeur(nom).toInt(); }
    bool Drapeau(const char *nom) const
    {
        const QVariant v = valeur(nom);
        return !v.isNull() && v.toInt() == 1;
    }
    TMoney Montant(const char *nom) const { return TMoney::FromSql(valeur(nom)); }
    QString Texte(const char *nom) const
    {
        const QVariant v = valeur(nom);
        return v.isNull() ? QString() : v.toString();
    }
    QDate Date(const char *nom) const
    {
        const QVariant v = valeur(nom);
        if (v.isNull())
            return {};
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    }
    bool EstNull(const char *nom) const { return valeur(nom).isNull(); }

private:
    QVariant valeur(const char *nom) const
    {
        auto it = m_index.constFind(nom);
        if (it == m_index.constEnd())
            it = m_index.insert(nom, m_record.indexOf(QLatin1String(nom)));
        return it.value() < 0 ? QVariant() : m_query.value(it.value());
    }

    const QSqlQuery &m_query;
    QSqlRecord m_record;
    mutable QHash<const char *, int> m_index;
};

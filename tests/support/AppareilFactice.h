/*
 * Takes the place of the transfer device behind RAPI for as long as the object lives. A test lays
 * files down with Pose, and the code under test then opens, reads, closes and deletes them through
 * the overridden methods. Failure settings are consulted at each call, so a test can change them
 * midway.
 */
#pragma once
// A handheld scanner in memory for the tests: its files by device path
// (without case), whether it is connected, and failures to inject. It counts
// the handles left open.
#include "core/platform/RAPI.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class AppareilFactice final : public TAppareilTransfert
{
public:
    // RAPI is given this object's address, so the object must outlive the transfers made through
    // it.
    AppareilFactice() { RAPI::InstalleAppareil(this); }
    ~AppareilFactice() override { RAPI::InstalleAppareil(nullptr); }

    bool Branche = true;
    QMap<QString, QByteArray> Fichiers; // key: device path upper-cased
    // Compared with the upper-cased path, so entries must be inserted in upper case.
    QSet<QString> Verrouilles;          // paths that cannot be opened although present
    // Counted over all handles and never reset; -1 matches no read.
    int EchecLectureAuBloc = -1;        // the n-th read (0-based) fails
    bool EchecSuppression = false;
    int Connexions = 0;
    int Deconnexions = 0;
    QStringList Supprimes;

    void Pose(const QString &chemin, const QByteArray &contenu) { Fichiers[chemin.toUpper()] = contenu; }
    bool A(const QString &chemin) const { return Fichiers.contains(chemin.toUpper()); }
    int Ouverts() const { return int(m_ouverts.size()); }

    std::uint32_t Connecte() override
    {
        ++Connexions;
        return Branche ? 0 : 0x8007;
    }
    void Deconnecte() override { ++Deconnexions; }
    TPoigneeAppareil Ouvre(const QString &chemin) override
    {
        const QString cle = chemin.toUpper();
        if (!Branche || !Fichiers.contains(cle) || Verrouilles.contains(cle))
            return POIGNEE_INVALIDE;
        const TPoigneeAppareil p = m_suivante++;
        m_ouverts.insert(p, {cle, 0});
        return p;
    }
    bool Lit(TPoigneeAppareil p, char *tampon, int taille, int &lus) override
    {
        lus = 0;
        auto it = m_ouverts.find(p);
        if (it == m_ouverts.end())
            return false;
        // The failing read is counted too, but one on an unknown handle returns before this.
        if (m_lectures++ == EchecLectureAuBloc)
            return false;
        const QByteArray &contenu = Fichiers[it->first];
        // The end of the file is a success with 0 bytes: 10 bytes read by 4 give 4, 4, 2, then 0.
        const int n = int(qMin<qsizetype>(taille, contenu.size() - it->second));
        memcpy(tampon, contenu.constData() + it->second, std::size_t(n));
        it->second += n;
        lus = n;
        return true;
    }
    // Closing the same handle twice gives false the second time.
    bool Ferme(TPoigneeAppareil p) override { return m_ouverts.remove(p) > 0; }
    bool Supprime(const QString &chemin) override
    {
        const QString cle = chemin.toUpper();
        if (EchecSuppression || !Fichiers.contains(cle))
            return false;
        Fichiers.remove(cle);
        Supprimes << chemin;
        return true;
    }
    int Lectures() const { return m_lectures; }

private:
    QMap<TPoigneeAppareil, std::pair<QString, qsizetype>> m_ouverts;
    TPoigneeAppareil m_suivante = 1;
    int m_lectures = 0;
};

#pragma once
// A real FTP server for the tests: pyftpdlib on 127.0.0.1, on a free port,
// serving a temporary folder to one user. It is started as a child process
// and stopped by its process id when the object goes.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class ServeurFTP
{
public:
    struct Options
    {
        QString Utilisateur = QStringLiteral("ecole");
        QString MotDePasse = QStringLiteral("secret");
        bool RefuseListe = false;     // NLST answers 550
        int DelaiInactivite = 300;    // seconds before an idle session is dropped
        QStringList NomsEnPlus;       // names the listing shows besides the folder's files
    };

    ServeurFTP();
    explicit ServeurFTP(Options options);
    ~ServeurFTP();
    ServeurFTP(const ServeurFTP &) = delete;
    ServeurFTP &operator=(const ServeurFTP &) = delete;

    // Starts the server; false (with the reason) when it cannot run here.
    bool Demarre(QString *erreur);
    void Arrete();

    int Port() const { return m_port; }
    // "127.0.0.1:port", as setting 33 holds it.
    QString Adresse() const;
    QString Dossier() const { return m_dossier.path() + QStringLiteral("/racine"); }
    void Ecrit(const QString &nom, const QByteArray &contenu) const;
    bool Existe(const QString &nom) const;
    QByteArray Contenu(const QString &nom) const;
    QStringList Fichiers() const;
    // What the server logged (commands received), for checks on what was sent.
    QString Journal() const;

private:
    Options m_options;
    QTemporaryDir m_dossier;
    QProcess m_processus;
    int m_port = 0;
};

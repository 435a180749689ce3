#include "common/ftp_server.h"

#include <QDir>
#include <QFile>

#include "common/testsupport.h"

namespace testsupport {

Serveur_ftp::Serveur_ftp(bool securise) : racine(Chemin(QStringLiteral("serveur_ftp/"))) {
    QDir().mkpath(racine);
    if (securise) {
        demarre = serveur.Demarre(Python_systeme(),
                                  {Dossier_sources() + QStringLiteral("tests/common/ftps_server.py"),
                                   QStringLiteral("%PORT%"), racine, Utilisateur(), Mot_de_passe(), Chemin(QString())});
        return;
    }
    Demarre_simple();
}

Serveur_ftp::Serveur_ftp(const QString& nom, const QString& u, const QString& p)
    : racine(Chemin(nom + QLatin1Char('/'))), utilisateur(u), mot_de_passe(p) {
    QDir().mkpath(racine);
    Demarre_simple();
}

void Serveur_ftp::Demarre_simple() {
    interrupteur = racine.chopped(1) + QStringLiteral(".refus");
    for (const QString& fichier :
         {interrupteur, interrupteur + QStringLiteral(".occupe"), interrupteur + QStringLiteral(".muet")})
        QFile::remove(fichier);
    demarre = serveur.Demarre(
        Python_systeme(), {Dossier_sources() + QStringLiteral("tests/common/ftp_server.py"), QStringLiteral("%PORT%"),
                           racine, Utilisateur(), Mot_de_passe(), interrupteur});
}

void Serveur_ftp::Ecrit_mots(const QByteArray& mots) const {
    QFile::remove(interrupteur + QStringLiteral(".occupe"));
    if (mots.isEmpty())
        QFile::remove(interrupteur);
    else
        Ecrit_fichier(interrupteur, mots);
}

void Serveur_ftp::Refuse_les_envois(bool refuse) const { Ecrit_mots(refuse ? "refus" : ""); }

void Serveur_ftp::Tronque_les_envois(int octets) const { Ecrit_mots("tronque " + QByteArray::number(octets)); }

void Serveur_ftp::Sans_taille() const { Ecrit_mots("sans-taille"); }

void Serveur_ftp::Comportement(const QByteArray& mots) const { Ecrit_mots(mots); }

int Serveur_ftp::Connexions_muettes() const {
    return int(Lit_fichier(interrupteur + QStringLiteral(".muet")).count('\n'));
}

}  // namespace testsupport

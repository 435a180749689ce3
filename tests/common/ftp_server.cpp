/*
 * Runs a Python FTP server as a child program and steers it while it runs through files kept
 * beside its root folder. The test writes words into a switch file and reads back the journal and
 * the list of unanswered connections. Only servers started by Demarre_simple are given a switch
 * and a journal; the TLS one runs without them.
 */
#include "common/ftp_server.h"

#include <QDir>
#include <QFile>

#include "common/testsupport.h"

namespace testsupport {

Serveur_ftp::Serveur_ftp(bool securise) : racine(Chemin(QStringLiteral("serveur_ftp/"))) {
    QDir().mkpath(racine);
    if (securise) {
        demarre = serveur.Demarre(Python_systeme(), {Dossier_sources() + QStringLiteral("tests/common/ftps_server.py"),
                                                     racine, Utilisateur(), Mot_de_passe(), Chemin(QString())});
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
    // The root ends with "/", so one character is cut to put these files next to the folder, not
    // inside it: "serveur_ftp/" gives "serveur_ftp.refus".
    interrupteur = racine.chopped(1) + QStringLiteral(".refus");
    journal = racine.chopped(1) + QStringLiteral(".journal");
    for (const QString& fichier :
         {interrupteur, interrupteur + QStringLiteral(".occupe"), interrupteur + QStringLiteral(".muet"), journal})
        QFile::remove(fichier);
    demarre = serveur.Demarre(Python_systeme(), {Dossier_sources() + QStringLiteral("tests/common/ftp_server.py"),
                                                 racine, Utilisateur(), Mot_de_passe(), interrupteur, journal});
}

std::vector<Evenement_ftp> Serveur_ftp::Journal() const {
    std::vector<Evenement_ftp> evenements;
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly)) return evenements;
    for (const QByteArray& ligne : f.readAll().split('\n')) {
        const QList<QByteArray> champs = ligne.split('\t');
        // The text after the last newline has a single field and is skipped here.
        if (champs.size() < 2) continue;
        Evenement_ftp e;
        e.genre = QString::fromUtf8(champs[0]);
        e.nom = QString::fromUtf8(champs[1]);
        // The third field is a plain name for a rename, base64 otherwise, so that tabs or newlines
        // in a file's contents cannot split the line. When it is missing, value(2) gives an empty
        // array.
        if (e.genre == QLatin1String("RNTO"))
            e.autre = QString::fromUtf8(champs.value(2));
        else
            e.contenu = QByteArray::fromBase64(champs.value(2));
        evenements.push_back(std::move(e));
    }
    return evenements;
}

void Serveur_ftp::Vide_journal() const { QFile::remove(journal); }

void Serveur_ftp::Ecrit_mots(const QByteArray& mots) const {
    // Goes first, so that a word acting once is armed again even when the same words are written
    // twice.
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

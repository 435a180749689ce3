#include "foundation/services/ftp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "foundation/services/processes.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/system/private_folder.h"
#include "platform/system/process.h"
#include "platform/text/textfile.h"

namespace foundation {
namespace {

constexpr int delai_par_defaut = 300;

struct Parametres {
    QString hote;
    QString dossier;  // from the first "/" of the host argument on, "/" kept
    QString utilisateur;
    QString mot_de_passe;
};

// Splits the host argument at its first "/" and applies the defaults of an empty argument.
Parametres Prepare(const QString& hote, const QString& utilisateur, const QString& mot_de_passe,
                   bool utilisateur_et_mot_de_passe_ensemble) {
    Parametres p;
    const int barre = hote.indexOf(QLatin1Char('/'));
    p.hote = barre < 0 ? hote : hote.left(barre);
    p.dossier = barre < 0 ? QString() : hote.mid(barre);
    if (p.hote.isEmpty()) p.hote = configuration_site.FTP_SERVEUR_DEFAUT;
    p.utilisateur = utilisateur;
    p.mot_de_passe = mot_de_passe;
    if (utilisateur_et_mot_de_passe_ensemble) {
        if (p.utilisateur.isEmpty()) {
            p.utilisateur = configuration_site.FTP_UTILISATEUR_DEFAUT;
            p.mot_de_passe = configuration_site.FTP_MOT_DE_PASSE_DEFAUT;
        }
    } else {
        if (p.utilisateur.isEmpty()) p.utilisateur = configuration_site.FTP_UTILISATEUR_DEFAUT;
        if (p.mot_de_passe.isEmpty()) p.mot_de_passe = configuration_site.FTP_MOT_DE_PASSE_DEFAUT;
    }
    return p;
}

// User, password and path are percent-encoded (UTF-8): an "@", ":" or "/" of theirs would
// otherwise move the places where the transfer program splits the URL, and a remote name holding
// "@" would send the credentials to the host written after it.
QString Url(const Parametres& p, const QString& chemin) {
    const auto code = [](const QString& texte, const QByteArray& garde = {}) {
        return QString::fromLatin1(texte.toUtf8().toPercentEncoding(garde));
    };
    return QStringLiteral("ftp://") + code(p.utilisateur) + QLatin1Char(':') + code(p.mot_de_passe) + QLatin1Char('@') +
           p.hote + code(p.dossier + chemin, "/");
}

QString Dossier_ftp() {
    return platform::Avec_separateur_final(repertoire_ftp.isEmpty() ? Repertoire_ftp_par_defaut() : repertoire_ftp);
}

// Removes a file of the transfer's folder; false, journaled, when it stays.
bool Supprime(const QString& chemin) {
    if (platform::Efface_fichier(chemin)) return true;
    Ecrit_journal(QStringLiteral("Fichier non supprimé : ") + chemin + QStringLiteral(" (") +
                  platform::Erreur_ecriture() + QLatin1Char(')'));
    return false;
}

// The request holds the FTP password: the folder is the user's alone from its creation on (the
// request itself checks it again before anything is written).
void Cree_dossier_ftp() {
    const QString dossier = Dossier_ftp();
    if (QFileInfo(dossier).isDir()) return;
    Ecrit_journal(QStringLiteral("Je crée le répertoire ") + dossier);
    // Each request checks the folder again before it is written, and says so when it cannot be.
    if (QString raison; !platform::Prepare_dossier_prive(dossier, &raison))
        Ecrit_journal(QStringLiteral("Répertoire non créé : ") + raison);
}

// What a request gave: done or not, why not (in French, as the journal has it), and the lines of
// "Envoi.txt" for an upload.
struct Resultat_requete {
    bool reussie = false;
    bool sans_reponse = false;  // the server did not answer in time, or the run was stopped
    QString motif;
    QStringList envoi;
    QStringList retrait;  // the lines of "Retrait.txt"
};

// What the user waits for while a request runs, in his words: the operation, the file and the server.
QString Attente(const QString& operation, const Parametres& p) {
    return operation + QStringLiteral(" le serveur ") + p.hote + QStringLiteral(" : en attente de sa réponse");
}

QString Nom_de(const QString& chemin) {
    const QString nom = QFileInfo(chemin).fileName();
    return nom.isEmpty() ? chemin : nom;
}

// Writes the request, runs the FTP transfer program (the windows live meanwhile and are told
// `attente`, platform::Execute_et_attend) and answers from how it ended and from
// "Error.txt". The result files of an earlier request are removed first, so that they cannot be
// taken for this one's; the run is bounded by FTP_DELAI_MAXIMAL. An upload's report is read even
// from a run that was stopped: it says what the upload may have left on the server.
Resultat_requete Execute_requete(const QStringList& lignes, const QString& attente) {
    Resultat_requete resultat;
    const auto echec = [&](const QString& motif) {
        Ecrit_journal(motif);
        resultat.motif = motif;
        return resultat;
    };
    // A line break inside a value would end its line and slip another line into the request.
    for (const QString& ligne : lignes) {
        if (ligne.contains(QLatin1Char('\r')) || ligne.contains(QLatin1Char('\n')))
            return echec(QStringLiteral("Requête FTP refusée : un nom ou une adresse contient un saut de ligne"));
    }
    const QString dossier = Dossier_ftp();
    if (QString raison; !platform::Prepare_dossier_prive(dossier, &raison))
        return echec(QStringLiteral("Requête FTP refusée : ") + raison);
    const QString requete = dossier + QStringLiteral("requete.txt");
    const QString erreur = dossier + QStringLiteral("Error.txt");
    const QString envoi = dossier + QStringLiteral("Envoi.txt");
    const QString retrait = dossier + QStringLiteral("Retrait.txt");
    // An earlier request's answer that stays would be taken for this one's.
    if (!Supprime(erreur) || !Supprime(dossier + QStringLiteral("Dir_.txt")) || !Supprime(envoi) || !Supprime(retrait))
        return echec(QStringLiteral("Requête FTP refusée : le résultat de la précédente ne peut être retiré"));
    if (!platform::Ecrit_fichier_windows_prive(requete, lignes))
        return echec(QStringLiteral("Impossible d'écrire la requête FTP ") + requete);

    const QString programme = Chemin_programme_ftp();
    if (!QFileInfo(programme).isFile()) {
        Supprime(requete);
        return echec(QStringLiteral("Programme de transfert FTP introuvable : ") + programme);
    }
    const int delai =
        configuration_site.FTP_DELAI_MAXIMAL > 0 ? configuration_site.FTP_DELAI_MAXIMAL : delai_par_defaut;
    const platform::Resultat_processus r = platform::Execute_et_attend(
        programme, {}, delai,
        {{variable_repertoire_ftp, dossier},
         {variable_delai_connexion_ftp, QString::number(configuration_site.FTP_DELAI_CONNEXION)}},
        attente);
    for (const auto& [chemin, lignes_lues] : {std::pair{&envoi, &resultat.envoi}, {&retrait, &resultat.retrait}}) {
        if (!QFileInfo::exists(*chemin)) continue;
        *lignes_lues = platform::Lit_lignes_windows(*chemin).value_or(QStringList());
        // The next request removes it first anyway.
        Supprime(*chemin);
    }
    if (r.fin != platform::Fin_processus::Termine) {
        // Nobody will carry out this request any more, and it holds a password.
        Supprime(requete);
        // Stopped at the end of its time: the server kept it waiting, as one that does not answer.
        resultat.sans_reponse = r.fin == platform::Fin_processus::Delai_depasse;
        return echec(r.erreur);
    }
    // The transfer program's own word for a server that did not answer in time.
    resultat.sans_reponse = r.code_sortie == 3;
    if (QFileInfo::exists(erreur)) {
        const auto texte = platform::Lit_lignes_windows(erreur);
        const QString motif = texte ? texte->join(QLatin1Char(' ')).trimmed() : QString();
        Ecrit_journal(QStringLiteral("Erreur FTP : ") + motif);
        resultat.motif =
            motif.isEmpty() ? QStringLiteral("Le programme de transfert FTP a signalé une erreur.") : motif;
        return resultat;
    }
    if (r.code_sortie != 0)
        return echec(QStringLiteral("Le programme de transfert FTP a fini en erreur (code ") +
                     QString::number(r.code_sortie) + QLatin1Char(')'));
    resultat.reussie = true;
    return resultat;
}

// The values of the lines "<cle>=" of the lines of a result file, and the first of them.
QStringList Valeurs_envoi(const QStringList& lignes, const QString& cle) {
    QStringList valeurs;
    for (const QString& ligne : lignes)
        if (ligne.startsWith(cle + QLatin1Char('='))) valeurs << ligne.mid(cle.size() + 1);
    return valeurs;
}

QString Valeur_envoi(const QStringList& lignes, const QString& cle) { return Valeurs_envoi(lignes, cle).value(0); }

}  // namespace

QString Chemin_programme_ftp() { return Chemin_programme(nom_programme_ftp); }

QString Repertoire_ftp_par_defaut() { return QDir::homePath() + QStringLiteral("/.local/share/Ftp/"); }

Adresse_ftp Decoupe_adresse_ftp(const QString& adresse) {
    Adresse_ftp a;
    const QString reste = adresse.mid(6);
    const int arobase = reste.lastIndexOf(QLatin1Char('@'));
    if (arobase < 0) {
        a.hote = reste;
        return a;
    }
    a.hote = reste.mid(arobase + 1);
    const QString identite = reste.left(arobase);
    const int deux_points = identite.lastIndexOf(QLatin1Char(':'));
    a.utilisateur = deux_points < 0 ? identite : identite.left(deux_points);
    a.mot_de_passe = deux_points < 0 ? QString() : identite.mid(deux_points + 1);
    return a;
}

QString Mot_confirmation_ftp(Confirmation_ftp confirmation) {
    switch (confirmation) {
        case Confirmation_ftp::Inconnue: break;
        case Confirmation_ftp::Taille: return QStringLiteral("taille");
        case Confirmation_ftp::Liste: return QStringLiteral("liste");
        case Confirmation_ftp::Presence: return QStringLiteral("presence");
        case Confirmation_ftp::Fin_226: return QStringLiteral("226");
    }
    return {};
}

Bilan_envoi_ftp Envoie_ftp(const QString& source, const QString& destination, const QString& hote,
                           const QString& utilisateur, const QString& mot_de_passe, bool securise,
                           bool par_nom_temporaire) {
    Ecrit_journal(QStringLiteral("Je lance Transfert_ftp(") + source + QLatin1Char(',') + destination +
                  QLatin1Char(')'));
    const Parametres p = Prepare(hote, utilisateur, mot_de_passe, false);
    Cree_dossier_ftp();
    QStringList lignes;
    lignes << (securise ? QStringLiteral("SPUT") : QStringLiteral("PUT")) << source << Url(p, destination);
    if (par_nom_temporaire) lignes << QStringLiteral("TEMPORAIRE");
    lignes << QStringLiteral("end");
    Ecrit_journal(QStringLiteral("ENVOI_FTP ") + source + QStringLiteral(" vers ") + p.hote + p.dossier + destination);
    const Resultat_requete r = Execute_requete(
        lignes, Attente(QStringLiteral("Envoi de ") + Nom_de(destination) + QStringLiteral(" vers"), p));
    Bilan_envoi_ftp bilan;
    bilan.envoye = r.reussie;
    bilan.motif = r.motif;
    bilan.sans_reponse = !r.reussie && r.sans_reponse;
    bilan.temporaire = Valeur_envoi(r.envoi, QStringLiteral("TEMPORAIRE"));
    if (!bilan.temporaire.isEmpty()) Ecrit_journal(QStringLiteral("Envoi sous le nom temporaire ") + bilan.temporaire);
    const QString renommage = Valeur_envoi(r.envoi, QStringLiteral("RENOMMAGE"));
    bilan.renommage_refuse = !r.reussie && renommage == QLatin1String("refuse");
    bilan.renommage_echoue = !r.reussie && renommage == QLatin1String("echoue");
    if (!r.reussie) {
        bilan.retires = Valeurs_envoi(r.envoi, QStringLiteral("RETIRE"));
        bilan.restes = Valeurs_envoi(r.envoi, QStringLiteral("RESTE"));
        for (const QString& nom : bilan.retires)
            Ecrit_journal(QStringLiteral("Partie d'un envoi échoué retirée du serveur : ") + nom);
        for (const QString& nom : bilan.restes)
            Ecrit_journal(QStringLiteral("Partie d'un envoi échoué restée sur le serveur : ") + nom);
    }
    if (r.reussie) {
        const QString mot = Valeur_envoi(r.envoi, QStringLiteral("CONFIRMATION"));
        for (const Confirmation_ftp c :
             {Confirmation_ftp::Taille, Confirmation_ftp::Liste, Confirmation_ftp::Presence, Confirmation_ftp::Fin_226})
            if (mot == Mot_confirmation_ftp(c)) bilan.confirmation = c;
        Ecrit_journal(QStringLiteral("Opération réussie..."));
        Ecrit_journal(QStringLiteral("Confirmation de l'envoi : ") +
                      (mot.isEmpty() ? QStringLiteral("non dite") : mot));
    } else {
        Ecrit_journal(QStringLiteral("Opération échouée..."));
    }
    return bilan;
}

bool Transfert_ftp(const QString& sens, const QString& source, const QString& destination, const QString& hote,
                   const QString& reserve, const QString& utilisateur, const QString& mot_de_passe, bool securise) {
    Q_UNUSED(reserve);
    if (sens == QLatin1String("ENVOI"))
        return Envoie_ftp(source, destination, hote, utilisateur, mot_de_passe, securise, false).envoye;
    Ecrit_journal(QStringLiteral("Je lance Transfert_ftp(") + source + QLatin1Char(',') + destination +
                  QLatin1Char(')'));
    const Parametres p = Prepare(hote, utilisateur, mot_de_passe, false);
    Cree_dossier_ftp();
    const QStringList lignes = {securise ? QStringLiteral("SGET") : QStringLiteral("GET"), Url(p, source), destination,
                                QStringLiteral("end")};
    Ecrit_journal(QStringLiteral("RECUP_FTP ") + p.hote + p.dossier + source + QStringLiteral(" vers ") + destination);
    if (Execute_requete(lignes,
                        Attente(QStringLiteral("Réception de ") + Nom_de(source) + QStringLiteral(" depuis"), p))
            .reussie) {
        Ecrit_journal(QStringLiteral("Opération réussie..."));
        return true;
    }
    Ecrit_journal(QStringLiteral("Opération échouée..."));
    return false;
}

bool Supprime_fichier_ftp(const QString& chemin_distant, const QString& hote, const QString& reserve,
                          const QString& utilisateur, const QString& mot_de_passe) {
    Q_UNUSED(reserve);
    const Parametres p = Prepare(hote, utilisateur, mot_de_passe, false);
    Cree_dossier_ftp();
    return Execute_requete(
               {QStringLiteral("DEL"), Url(p, chemin_distant), QStringLiteral("end")},
               Attente(QStringLiteral("Suppression de ") + Nom_de(chemin_distant) + QStringLiteral(" sur"), p))
        .reussie;
}

Bilan_retrait_ftp Retire_reste_ftp(const QString& chemin_distant, const QString& hote, const QString& utilisateur,
                                   const QString& mot_de_passe, const QString& partie_de) {
    const Parametres p = Prepare(hote, utilisateur, mot_de_passe, false);
    Cree_dossier_ftp();
    QStringList lignes = {QStringLiteral("RETIRE"), Url(p, chemin_distant)};
    if (!partie_de.isEmpty()) lignes << QStringLiteral("PARTIE_DE=") + partie_de;
    lignes << QStringLiteral("end");
    Ecrit_journal(QStringLiteral("RETRAIT_FTP ") + p.hote + p.dossier + chemin_distant);
    const Resultat_requete r = Execute_requete(
        lignes, Attente(QStringLiteral("Retrait de ") + Nom_de(chemin_distant) + QStringLiteral(" sur"), p));
    Bilan_retrait_ftp bilan;
    bilan.motif = r.motif;
    const QString mot = Valeur_envoi(r.retrait, QStringLiteral("RETRAIT"));
    if (r.sans_reponse)
        bilan.issue = Retrait_ftp::Sans_reponse;
    else if (mot == QLatin1String("retire"))
        bilan.issue = Retrait_ftp::Retire;
    else if (mot == QLatin1String("absent"))
        bilan.issue = Retrait_ftp::Absent;
    else if (mot == QLatin1String("garde"))
        bilan.issue = Retrait_ftp::Garde;
    else if (mot == QLatin1String("refuse"))
        bilan.issue = Retrait_ftp::Refuse;
    Ecrit_journal(QStringLiteral("Retrait : ") + (mot.isEmpty() ? QStringLiteral("non fait") : mot));
    return bilan;
}

bool Liste_repertoire_ftp(const QString& chemin_distant, QStringList& entrees, const QString& masque,
                          const QString& hote, const QString& reserve, const QString& utilisateur,
                          const QString& mot_de_passe, bool securise) {
    Q_UNUSED(reserve);
    const Parametres p = Prepare(hote, utilisateur, mot_de_passe, true);
    Cree_dossier_ftp();
    if (!Execute_requete(
             {securise ? QStringLiteral("SDIR") : QStringLiteral("DIR"), Url(p, chemin_distant), QStringLiteral("END")},
             Attente(QStringLiteral("Liste du dossier ") + chemin_distant + QStringLiteral(" sur"), p))
             .reussie)
        return false;
    const QString chemin_liste = Dossier_ftp() + QStringLiteral("Dir_.txt");
    const auto lignes = platform::Lit_lignes_windows(chemin_liste);
    if (!lignes) return false;
    QString fin_voulue = masque;
    fin_voulue.remove(QLatin1Char('*'));
    fin_voulue = fin_voulue.toUpper();
    for (const QString& ligne : *lignes)
        if (ligne.toUpper().endsWith(fin_voulue)) entrees << ligne;
    // The next request removes it first anyway.
    Supprime(chemin_liste);
    return true;
}

bool Cree_repertoire_ftp(const QString& dossier, const QString& hote, const QString& port, const QString& utilisateur,
                         const QString& mot_de_passe, bool securise) {
    Q_UNUSED(port);  // "21" when empty; the request does not carry it
    Parametres p = Prepare(QString(), utilisateur, mot_de_passe, true);
    p.hote = hote.isEmpty() ? configuration_site.FTP_SERVEUR_DEFAUT : hote;  // not split here
    Cree_dossier_ftp();
    return Execute_requete(
               {securise ? QStringLiteral("SMKDIR") : QStringLiteral("MKDIR"), Url(p, dossier), QStringLiteral("END")},
               Attente(QStringLiteral("Création du dossier ") + dossier + QStringLiteral(" sur"), p))
        .reussie;
}

void Teste_ftp(const QString& adresse) {
    const Adresse_ftp a = Decoupe_adresse_ftp(adresse);
    const QString nom = QStringLiteral("TEST_FTP.TXT");
    const QString local = platform::Avec_separateur_final(REP_TEMP) + nom;
    if (!platform::Ecrit_fichier_windows(local, {QStringLiteral("TESTOK")})) {
        Ecrit_journal(QStringLiteral("Test FTP : impossible d'écrire ") + local);
        return;
    }
    if (!Transfert_ftp(QStringLiteral("ENVOI"), local, QLatin1Char('/') + nom, a.hote, QString(), a.utilisateur,
                       a.mot_de_passe, false)) {
        Ecrit_journal(QStringLiteral("Test FTP échoué sur ") + a.hote);
        return;
    }
    if (Supprime_fichier_ftp(QLatin1Char('/') + nom, a.hote, QString(), a.utilisateur, a.mot_de_passe))
        Ecrit_journal(QStringLiteral("Test FTP réussi sur ") + a.hote);
    else
        Ecrit_journal(QStringLiteral("Test FTP : le fichier de test n'a pas pu être supprimé sur ") + a.hote);
}

}  // namespace foundation

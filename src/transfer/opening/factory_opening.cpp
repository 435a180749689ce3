#include "transfer/opening/factory_opening.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "factories/correspondence/correspondence_tables.h"
#include "factories/masks/label_masks.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/services/file_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "foundation/users/users_lookup.h"
#include "foundation/users/users_rights.h"
#include "platform/database/database.h"
#include "platform/database/odbc_sources.h"
#include "platform/system/clock.h"
#include "platform/system/private_folder.h"
#include "platform/system/program_state.h"
#include "platform/ui/messages.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/dispatch/formula_deliveries.h"

namespace transfer {

namespace {

using factories::usine;
using foundation::configuration_site;
using foundation::Ecrit_journal;
using platform::MsgBox;

const QString origine_base[] = {QStringLiteral("ORBEN"), QStringLiteral("NUTRICIEL"), QStringLiteral("AGROELEC")};

bool Parmi(const QString& valeur, std::initializer_list<const char*> valeurs) {
    for (const char* v : valeurs)
        if (valeur == QLatin1String(v)) return true;
    return false;
}

bool Genre_fichier(const QString& type) { return Parmi(type, {"TEXTE", "EMAIL", "FTP"}); }

// The Windows drive of a path becomes the Linux root: the path up to and including its first "/".
QString Lecteur(const QString& chemin) {
    const int barre = chemin.indexOf(QLatin1Char('/'));
    return barre < 0 ? QString() : chemin.left(barre + 1);
}

void Ferme(platform::Connexion_ptr& c) {
    if (c) {
        try {
            c->Ferme();
        } catch (const platform::Erreur_base&) {
            // A connection already lost closes as it can: it is dropped all the same.
        }
    }
    c.reset();
}

// A connection's journal line: the data source and the user, never the password.
// A data source may be a whole connection text holding its password (PWD=...): it is journaled
// and shown masked, and so is the engine's description of a failure, which may repeat it.
void Journal_ouverture(const QString& dsn, const QString& uid) {
    Ecrit_journal(QStringLiteral("Ouverture de ") + platform::Masque_mot_de_passe(dsn) + QStringLiteral(", ") + uid);
}

void Ouverture_impossible(const QString& source, const platform::Erreur_base& e) {
    MsgBox(QStringLiteral("Impossible d'ouvrir la base de ") + platform::Masque_mot_de_passe(source) +
           QStringLiteral(",\nContrôlez cette entrée !"));
    Ecrit_journal(platform::Masque_mot_de_passe(e.description));
}

// What a connection was opened on: a data source (with its definition when it is a user data
// source's name), a user and a password. A connection whose settings did not change is kept from
// one opening of a factory to the next rather than opened again (a formulation server's session
// takes long to open); leaving the factory still releases it.
struct Reglages_connexion {
    QString dsn, uid, pwd;
    QStringList source;  // the user data source's attributes, for a data source name
    bool operator==(const Reglages_connexion&) const = default;
};

// The settings `dsn`, `uid`, `pwd` stand for now; none when what they reach cannot be told (a data
// source name that is no user data source: a system one may have changed unseen). A base file
// (named, or the SQLite data source's) is told by its path; the connection checks it is still the
// same file.
std::optional<Reglages_connexion> Reglages(const QString& dsn, const QString& uid, const QString& pwd) {
    Reglages_connexion r{dsn, uid, pwd, {}};
    if (dsn.contains(QLatin1Char('=')) || QFileInfo(dsn).isFile()) return r;
    const QString fichier = platform::Fichier_source_sqlite(dsn);
    r.source = platform::Attributs_source_odbc_utilisateur(dsn);
    if (fichier.isEmpty() && r.source.isEmpty()) return std::nullopt;
    if (!fichier.isEmpty()) r.source << fichier;
    return r;
}

// The settings of the connections the openings opened (dropped with their connection).
using Connexions_reglees = std::vector<std::pair<std::weak_ptr<platform::Connexion>, Reglages_connexion>>;
// The connections of the previous opening that this one may take again (the formulation origins,
// which an opening starts by putting aside), each with the variable that held it: those left unused
// are closed at its end.
struct Connexion_de_cote {
    const platform::Connexion_ptr* variable;
    platform::Connexion_ptr connexion;
};
#define TRANSFER_CONNEXIONS_GARDEES(X)            \
    X(Connexions_reglees, connexions_reglees, {}) \
    X(std::vector<Connexion_de_cote>, connexions_mises_de_cote, {})
PIRANDEL_VARIABLES_PROGRAMME(TRANSFER_CONNEXIONS_GARDEES)

bool Reglee_comme(const platform::Connexion_ptr& c, const Reglages_connexion& r) {
    if (!c || !c->Vivante()) return false;
    for (const auto& [connexion, reglages] : connexions_reglees)
        if (connexion.lock() == c) return reglages == r;
    return false;
}

// Opens `c` on a data source of the formulation system's kind, unless it, or a connection put
// aside (the one it held first), is open on the same settings: it is then kept.
bool Ouvre_oracle(platform::Connexion_ptr& c, const QString& dsn, const QString& uid, const QString& pwd) {
    const auto reglages = dsn.isEmpty() ? std::nullopt : Reglages(dsn, uid, pwd);
    if (reglages && !Reglee_comme(c, *reglages)) {
        auto& cote = connexions_mises_de_cote;
        auto gardee = std::find_if(cote.begin(), cote.end(), [&](const Connexion_de_cote& k) {
            return k.variable == &c && Reglee_comme(k.connexion, *reglages);
        });
        if (gardee == cote.end())
            gardee = std::find_if(cote.begin(), cote.end(),
                                  [&](const Connexion_de_cote& k) { return Reglee_comme(k.connexion, *reglages); });
        if (gardee != cote.end()) {
            Ferme(c);
            c = std::move(gardee->connexion);
            cote.erase(gardee);
        }
    }
    if (reglages && Reglee_comme(c, *reglages)) {
        Ecrit_journal(QStringLiteral("Base ") + platform::Masque_mot_de_passe(dsn) +
                      QStringLiteral(" déjà ouverte avec les mêmes réglages : gardée"));
        return true;
    }
    try {
        if (!foundation::Ouverture_base_oracle(c, dsn, uid, pwd)) return false;
    } catch (const platform::Erreur_base& e) {
        // Debug mode lets the failure through: the opening reports it as the opener would.
        Ouverture_impossible(dsn, e);
        return false;
    }
    std::erase_if(connexions_reglees, [](const auto& o) { return o.first.expired(); });
    if (reglages) connexions_reglees.emplace_back(c, *reglages);
    return true;
}

// Puts the formulation origins of the previous opening aside for this one; closes those it did
// not take again when it ends, whatever its issue.
class Mise_de_cote {
public:
    Mise_de_cote() {
        for (platform::Connexion_ptr* c : {&foundation::OraDatabaseOrig, &foundation::OraDatabaseOrigEtiq}) {
            if (*c) connexions_mises_de_cote.push_back({c, std::move(*c)});
            c->reset();
        }
    }
    ~Mise_de_cote() {
        for (Connexion_de_cote& c : connexions_mises_de_cote) Ferme(c.connexion);
        connexions_mises_de_cote.clear();
    }
    Mise_de_cote(const Mise_de_cote&) = delete;
    Mise_de_cote& operator=(const Mise_de_cote&) = delete;
};

bool Ouvre_ado(platform::Connexion_ptr& c, const QString& serveur, const QString& uid, const QString& pwd,
               const QString& base, bool mysql) {
    try {
        return foundation::Ouverture_connexion_ado(c, serveur, uid, pwd, base, false, mysql);
    } catch (const platform::Erreur_base& e) {
        Ouverture_impossible(serveur, e);
        return false;
    }
}

// The maker-table checks journal their failures and never stop the opening.
template <class F>
void Sans_echec(const QString& quoi, F f) {
    try {
        f();
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(quoi + QStringLiteral(" : ") + e.description);
    }
}

// The maker tables a check makes or completes stay for the rest of the run: a check that went
// through is not made again for the same base and the same factory settings (it reads the base's
// dictionary table by table, the longest part of an opening, and the label origin is often the
// formula origin's base).
#define TRANSFER_TABLES_MAKER_VERIFIEES(X) X(QSet<QString>, tables_maker_verifiees, {})
PIRANDEL_VARIABLES_PROGRAMME(TRANSFER_TABLES_MAKER_VERIFIEES)

template <class F>
void Verifie_une_fois(const QString& quoi, const platform::Connexion_ptr& base, F f) {
    if (!base) return Sans_echec(quoi, f);
    const auto& reglages = foundation::parametres_tables_maker;
    const QString cle = QStringList{quoi, base->Description(), reglages.CODE_USINE_ORBEN,
                                    reglages.GESTION_SUPPL ? QStringLiteral("1") : QStringLiteral("0"),
                                    foundation::parametres_connexion_usine.TYPE_ORIGINE}
                            .join(QLatin1Char('\n'));
    if (tables_maker_verifiees.contains(cle)) return;
    try {
        f();
        tables_maker_verifiees.insert(cle);
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(quoi + QStringLiteral(" : ") + e.description);
    }
}

// A file family's folder, format and name.
void Remplit_fichiers(Boites_famille& b, const QString& chemin, const QString& format, const QString& nom) {
    b.chemin = chemin;
    b.lecteur = Lecteur(chemin);
    b.format = format;
    b.nom = nom;
}

// The e-mail and FTP boxes of a file destination, as its kind asks.
void Courriel_ftp(Boites_famille& b, const QString& type, const QString& email, const QString& ftp) {
    b.email_visible = type == QLatin1String("EMAIL");
    b.ftp_visible = type == QLatin1String("FTP");
    b.email = b.email_visible ? email : QString();
    b.ftp = b.ftp_visible ? ftp : QString();
}

QString Message_dsn_manquant(const QString& quoi) {
    return QStringLiteral("Le DSN de ") + quoi + QStringLiteral(" est manquant\nContrôlez cette entrée !");
}

// The folder an origin's missing folder is replaced by, named as it is (the message of old named
// the Windows one).
QString Dossier_absent(const QString& dossier) {
    return QStringLiteral("Impossible de trouver les formules dans ") + dossier +
           QStringLiteral(", je remplace ce répertoire par ") + factories::dossier_temp_defaut + QStringLiteral("...");
}

bool Est_dossier(const QString& chemin) {
    uint32_t attributs = 0;
    return !chemin.isEmpty() && foundation::Verifie_existence_chemin(chemin, attributs) &&
           (attributs & foundation::ATTRIBUT_REPERTOIRE);
}

}  // namespace

Presentation_transfert Presentation_chargement() {
    Presentation_transfert p;
    const bool etiquettes = configuration_site.GESTION_ETIQ;
    p.onglet_visible[1] = p.onglet_visible[4] = etiquettes;
    p.menu_etiquettes = etiquettes;
    p.du = platform::Aujourdhui().addDays(-35);
    p.au = platform::Aujourdhui();
    return p;
}

bool Site_dans_liste(const QString& site, const QString& liste) {
    const QString s = site.trimmed();
    if (s.isEmpty()) return false;
    for (const QString& element : liste.split(QLatin1Char(',')))
        if (element.trimmed() == s) return true;
    return false;
}

QStringList Usines_utilisateur(int code_utilisateur) {
    QStringList noms;
    try {
        for (const QVariant& v : foundation::Valeurs_base_usines(
                 QStringLiteral("Select distinct U.NOM_USINE from USINES U, DROIT_UTILISATEUR D where U.CODE_USINE = "
                                "D.CODE_USINE and D.CODE_UTILISATEUR = ? order by U.NOM_USINE"),
                 {code_utilisateur}))
            noms << v.toString();
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Usines de l'utilisateur illisibles : ") + e.description);
        noms.clear();
    }
    return noms;
}

QString Rappel_formules() {
    const auto avec_format = [](const QString& type, const QString& format) {
        return type == QLatin1String("TEXTE") ? type + QStringLiteral(" (format ") + format + QLatin1Char(')') : type;
    };
    QString t = QStringLiteral("Formules issues de ") + avec_format(usine.TYPE_ORIGINE, usine.FORMAT_FICHIER_FORM) +
                QStringLiteral(" et envoyées vers ");
    if (usine.TYPE_TRANSFERT < 3) t += avec_format(usine.TYPE_DEST, usine.FORMAT_FICHIER_FORM_DEST);
    if (usine.TYPE_TRANSFERT == 2) t += QStringLiteral(" et ");
    if (usine.TYPE_TRANSFERT > 1) t += avec_format(usine.TYPE_DEST_USINE, usine.FORMAT_FICHIER_FORM_DEST_USINE);
    return t;
}

QString Rappel_etiquettes(bool gestion_etiquettes) {
    if (!gestion_etiquettes) return QString();
    const auto avec_format = [](const QString& type, const QString& format) {
        return type == QLatin1String("TEXTE") ? type + QStringLiteral(" (format ") + format + QLatin1Char(')') : type;
    };
    return QStringLiteral("Etiquettes issues de ") + avec_format(usine.TYPE_ORIGINE_ETIQ, usine.FORMAT_FICHIER_ETIQ) +
           QStringLiteral(" et envoyées vers ") +
           avec_format(usine.TYPE_DEST_ETIQ[1], usine.FORMAT_FICHIER_ETIQ_DEST[1]);
}

QString Genre_envoi_destination(const QString& type_dest) {
    if (type_dest == QLatin1String("QIR")) return QStringLiteral("FERU");
    if (Parmi(type_dest, {"ORBEN", "MYSQL"})) return QString();
    return type_dest;
}

QString Message_destination_sans_envoi(const QString& type_dest) {
    return QStringLiteral("Aucun envoi de formules n'est possible vers une destination de type ") + type_dest +
           QStringLiteral(" : contrôlez les paramètres de l'usine !");
}

namespace {

using foundation::AdoConnectionDest;
using foundation::AdoConnectionDestUsine;
using foundation::AdoConnectionRecupUsine;
using foundation::OraDatabaseDest;
using foundation::OraDatabaseDestEtiq;
using foundation::OraDatabaseDestMp;
using foundation::OraDatabaseDestUsine;
using foundation::OraDatabaseGescom;
using foundation::OraDatabaseOrig;
using foundation::OraDatabaseOrigEtiq;
using foundation::OraDatabaseOrigMp;
using foundation::OraDatabaseQirGescom;
using foundation::OraDatabaseRecupUsine;

// How a stage leaves the opening: nothing while it goes on, else its issue (the stage said why).
using Arret = std::optional<Issue_ouverture>;

// What the stages after the reading of the factory's record share.
struct Ouverture {
    QString site;                  // its site number, as its record was read
    bool sans_etiquettes = false;  // "Transférer uniquement les formules" is ticked
    bool base_recup = false;       // its production is retrieved from a base
};

// The lists are refilled only by the stages that reach them; folders are typed in, or chosen by
// drive and folder.
void Prepare_presentation(Presentation_transfert& p) {
    p.etat_formules = -1;
    p.rafraichir_fichiers_formules = p.rafraichir_fichiers_etiquettes = p.rafraichir_fichiers_mp = false;
    p.rafraichir_etiquettes = p.rafraichir_mp = false;
    p.chemins_saisis = configuration_site.ACTIVE_DIRECTORY;
}

// The factory's code in the own database, 0 when none bears that name.
int Code_usine(const QString& nom_usine, Presentation_transfert& p) {
    Ecrit_journal(QStringLiteral("Avant de récupérer le code usine..."));
    int code = 0;
    try {
        code = foundation::Renvoie_code_usine(nom_usine);
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(e.description);
    }
    factories::CODE_USINE = int16_t(code);
    p.controle_formule_qir = false;
    Ecrit_journal(QStringLiteral("Code usine récupéré : ") + QString::number(code));
    return code;
}

// The errors hidden; the factory's masks listed after " AUCUN".
void Presente_masques(int code, Presentation_transfert& p) {
    Ecrit_journal(QStringLiteral("Avant de lire les masques"));
    p.erreurs_visibles = false;
    factories::Lit_masques(code);
    p.masques = QStringList{QStringLiteral(" AUCUN")};
    for (const auto& m : factories::masques) p.masques << m.nom_masque;
    p.masques_visibles = !factories::masques.empty();
    Ecrit_journal(QStringLiteral("Masques lus"));
}

// The factory's record, with its site number; false once the user was told it cannot be read.
bool Lit_configuration(int code, const QString& nom_usine) {
    bool lue = false;
    try {
        usine.CODE_USINE_ORBEN = foundation::Renvoie_code_usine_ORBEN(code);
        lue = factories::Lit_usine(int16_t(code));
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Lecture de l'usine impossible : ") + e.description);
    }
    if (!lue)
        MsgBox(QStringLiteral("Impossible de lire la configuration de l'usine ") + nom_usine + QStringLiteral(" !"));
    return lue;
}

// What makes a work folder refused the user's or its group's again.
QString Remede_dossier_de_travail() {
    const QString dossier = QDir::cleanPath(foundation::REP_TEMP);
    const QString groupe = platform::Groupe_proprietaire(QFileInfo(dossier).path());
    const QString proprietaire = platform::Compte_proprietaire(dossier);
    // In the site's folder a group shares, it holds what the factory's sends left (the labels
    // waiting for an FTP server, the journal of their deliveries): it is given to the group, not
    // removed.
    const QString administrateur = QStringLiteral("demandez à l'administrateur de le lui donner (chgrp -R ") + groupe +
                                   QLatin1Char(' ') + dossier + QStringLiteral(" ; chmod -R g+rwX ") + dossier +
                                   QLatin1Char(')');
    // The user who made it (before the site's folder was shared) gives it at their next opening;
    // one the administrator left (a restore) is the administrator's to give.
    if (platform::Dossier_de_groupe(QFileInfo(dossier).path()) && !proprietaire.isEmpty())
        return QStringLiteral(" doit appartenir au groupe ") + groupe +
               QStringLiteral(" qui partage le dossier de travail : ") +
               (proprietaire == QLatin1String("root")
                    ? administrateur
                    : QStringLiteral("ouvrez une fois cette usine depuis le compte ") + proprietaire +
                          QStringLiteral(", qui le lui donnera, ou ") + administrateur) +
               QStringLiteral(
                   ". Ne le supprimez pas : il garde les étiquettes en attente et le journal de "
                   "leurs livraisons.");
    return QStringLiteral(
        " doit appartenir à l'utilisateur seul, ou à un groupe dont il est membre et où personne "
        "d'autre ne peut écrire : supprimez-le, ou indiquez un autre dossier de travail (REP_TEMP).");
}

// The factory's work folder receives the send's files and those waiting for an FTP server: the
// user's alone, or the group's that shares it, or nothing is sent (a refused site folder was said
// when it was read).
bool Prepare_dossier_de_travail(const QString& nom_usine) {
    if (foundation::REP_TEMP.isEmpty()) return false;
    QString raison;
    if (platform::Prepare_sous_dossier_de_travail(foundation::REP_TEMP, &raison)) return true;
    MsgBox(raison + QStringLiteral("\nLe dossier de travail de l'usine ") + nom_usine + Remede_dossier_de_travail(),
           platform::Boutons::Ok, platform::Icone::Critique);
    return false;
}

// The menus, buttons and boxes the factory's settings show.
void Presente_usine(const QString& site, Presentation_transfert& p) {
    p.formules_velsort = site == QLatin1String("21");
    p.menu_matieres_visible = p.menu_formules_visible = true;
    p.menu_matieres_actif = p.menu_formules_actif = true;
    p.selection_etiquettes = usine.ENVOI_AUTO_FICHIER_DOC;
    try {
        factories::nb_especes_usine = factories::Compte_especes_usine(site);
    } catch (const platform::Erreur_base&) {
        factories::nb_especes_usine = 0;
    }
    p.menu_supplementations = p.menu_formules_supplementees = p.menu_especes_supplementations = false;
    if (foundation::mode_restreint) {
        p.menu_matieres_actif = p.menu_formules_actif = false;
    } else if (usine.GESTION_SUPPL) {
        p.menu_supplementations = p.menu_formules_supplementees = p.menu_commandes = true;
        p.menu_especes_supplementations = factories::nb_especes_usine != 0;
    }
    p.menu_quambel = !usine.EMAIL_QUAMBEL.isEmpty();
    p.kaplund_coche = false;
    p.maj_dt_pd_coche = usine.MAJ_DATE_PROD;
    configuration_site.MAJ_DATE_PROD_ORBEN = usine.MAJ_DATE_PROD;
    p.kaplund_visible = usine.TYPE_DEST == QLatin1String("BRULVEN") && usine.TYPE_BASE_BRULVEN == 2;
    if (foundation::mode_sans_effets && !foundation::login_identifie.isEmpty()) {
        const QString adresse =
            foundation::Renvoie_email_utilisateur(foundation::Renvoie_code_utilisateur(foundation::login_identifie));
        if (!adresse.isEmpty()) configuration_site.EMAIL_FORMULATEUR = adresse;
    }
    p.supplementations = usine.GESTION_SUPPL;
}

// The correspondence tabs, and the retrieval tabs with their tools.
void Presente_recuperation(bool base_recup, Presentation_transfert& p) {
    p.onglet_visible[5] = p.onglet_visible[6] = usine.TABLES_CORRESPONDANCE;
    p.changer_date_visible = p.visu_fichier_visible = false;
    if (usine.RECUP_AUTO_USINE) {
        // Neither tab is this factory's; the records tab another factory showed before does not stay.
        p.onglet_visible[7] = p.onglet_visible[8] = false;
        p.recup_auto = true;
        return;
    }
    p.recup_auto = false;
    p.onglet_visible[7] = usine.RECUP_USINE;
    p.onglet_visible[8] = usine.RECUP_USINE && base_recup;
    if (!usine.RECUP_USINE) return;
    // The two tools on the factory's FRMM files, which the retrieval reads under "TEXTE".
    p.changer_date_visible = p.visu_fichier_visible =
        usine.FORMAT_RECUP_USINE == QLatin1String("FRMM") ||
        (usine.FORMAT_RECUP_USINE == QLatin1String("TEXTE") && usine.FORMAT_RECUP_TEXTE_USINE == QLatin1String("FRMM"));
    if (base_recup) {
        p.fra_qir_visible = false;
        p.date_qir_actif = true;
    }
}

// The correspondence tables, read now for the writers that use them when a factory file is made.
void Lit_tables_correspondance() {
    if (!usine.TABLES_CORRESPONDANCE) {
        Ecrit_journal(QStringLiteral("Pas de tables correspondances"));
        return;
    }
    Ecrit_journal(QStringLiteral("Avant lecture tables correspondances"));
    if (!usine.NOM_TABLE_COR_MP.isEmpty()) factories::Lit_table_cor_mp();
    if (!usine.NOM_TABLE_COR_NU.isEmpty()) factories::Lit_table_cor_nu();
    Ecrit_journal(QStringLiteral("Tables correspondances lues"));
}

void Presente_rappels(Presentation_transfert& p) {
    p.rappel_formules = Rappel_formules();
    p.forcer_visible = usine.TYPE_ORIGINE == QLatin1String("ORBEN");
    p.rappel_etiquettes = Rappel_etiquettes(configuration_site.GESTION_ETIQ);
    foundation::ecart_heure_oracle = 0;
}

// A factory's folder of text files that does not exist is said, and the work folder taken instead.
void Dossier_ou_temp(QString& chemin) {
    if (Est_dossier(chemin)) return;
    MsgBox(Dossier_absent(chemin));
    chemin = factories::dossier_temp_defaut;
}

// The formulas' origin: a formulation base (whose failure stops the opening), a format's folder
// or a folder of text files.
Arret Ouvre_origine_formules(Presentation_transfert& p) {
    using namespace foundation;
    p.onglet_visible[0] = p.onglet_visible[2] = p.onglet_visible[3] = usine.ENVOI_FORMULES;
    if (!usine.ENVOI_FORMULES) return {};
    auto& f0 = p.familles[famille::origine_formules];
    const QString& origine = usine.TYPE_ORIGINE;
    if (std::find(std::begin(origine_base), std::end(origine_base), origine) != std::end(origine_base)) {
        p.cadres.origine = 0;
        if (!Ouvre_oracle(OraDatabaseOrig, usine.DSN_ORIGINE, usine.UID_ORIGINE, usine.PWD_ORIGINE))
            return Issue_ouverture::Arretee;
        Verifie_une_fois(QStringLiteral("Tables des supplémentations"), OraDatabaseOrig,
                         [] { Verifie_existence_tables_supplementation(OraDatabaseOrig, false); });
        Verifie_une_fois(QStringLiteral("Tables QUAMBEL"), OraDatabaseOrig,
                         [] { Verifie_existence_tables_QUAMBEL(OraDatabaseOrig); });
        Ecrit_journal(QStringLiteral("TYPE_ORIGINE = ") + origine);
        if (origine == QLatin1String("ORBEN")) {
            p.etat_formules = mode_restreint ? 1 : 0;
            p.option_a_produire_active = !mode_restreint;
        }
        Sans_echec(QStringLiteral("Ecart d'horloge"), [] { ecart_heure_oracle = Renvoie_ecart_horloge(); });
    } else if (origine == QLatin1String("FORMAT")) {
        p.cadres.origine = 1;
        Remplit_fichiers(f0, usine.CHEMIN_FORMAT, f0.format, f0.nom);
    } else if (origine == QLatin1String("TEXTE")) {
        if (!usine.DSN_ORIGINE.isEmpty())
            Ouvre_oracle(OraDatabaseOrig, usine.DSN_ORIGINE, usine.UID_ORIGINE, usine.PWD_ORIGINE);
        p.cadres.origine = 2;
        Dossier_ou_temp(usine.CHEMIN_FICHIER_FORM);
        Remplit_fichiers(f0, usine.CHEMIN_FICHIER_FORM, usine.FORMAT_FICHIER_FORM, usine.NOM_FICHIER_FORM);
        p.rafraichir_fichiers_formules = true;
    }
    return {};
}

// The labels stored in the formulation system: their base, its sequences and maker tables, and
// the lists to fill; "Rafraichir" greyed when the base does not open.
void Ouvre_etiquettes_stockees(const QString& site, Presentation_transfert& p) {
    using namespace foundation;
    p.cadres.origine_etiquettes = 0;
    if (!Ouvre_oracle(OraDatabaseOrigEtiq, usine.DSN_ORIGINE_ETIQ, usine.UID_ORIGINE_ETIQ, usine.PWD_ORIGINE_ETIQ)) {
        p.rafraichir_actif = false;
        return;
    }
    p.rafraichir_actif = true;
    if (!OraDatabaseOrig)
        Ouvre_oracle(OraDatabaseOrig, usine.DSN_ORIGINE_ETIQ, usine.UID_ORIGINE_ETIQ, usine.PWD_ORIGINE_ETIQ);
    p.onglet_etiquettes = 0;
    bool table_sequences = false;
    Sans_echec(QStringLiteral("Table SP_SEQ"),
               [&] { table_sequences = Verifie_existence_table(OraDatabaseOrigEtiq, QStringLiteral("SP_SEQ")); });
    factories::sequences_sp_seq = table_sequences || Site_dans_liste(site, QStringLiteral("35,36,37,38,61"));
    if (login_identifie != QLatin1String("vazura.ruzuzavure")) {
        Verifie_une_fois(QStringLiteral("Tables des supplémentations"), OraDatabaseOrigEtiq,
                         [] { Verifie_existence_tables_supplementation(OraDatabaseOrigEtiq, false); });
        Verifie_une_fois(QStringLiteral("Table des échelles"), OraDatabaseOrigEtiq,
                         [] { Verifie_existence_table_echelle(OraDatabaseOrigEtiq); });
    }
    p.onglet_etiquettes = mode_restreint ? 1 : 0;
    p.onglet_a_envoyer_actif = !mode_restreint;
    p.rafraichir_etiquettes = true;
}

// The labels' origin: stored labels, a format's folder or a folder of label files.
void Ouvre_origine_etiquettes(const Ouverture& o, Presentation_transfert& p) {
    const bool etiquettes = usine.ENVOI_ETIQUETTES && !o.sans_etiquettes;
    p.onglet_visible[1] = p.onglet_visible[4] = etiquettes;
    if (!etiquettes) return;
    auto& f1 = p.familles[famille::origine_etiquettes];
    const QString& origine = usine.TYPE_ORIGINE_ETIQ;
    if (origine == QLatin1String("ORBEN")) {
        Ouvre_etiquettes_stockees(o.site, p);
    } else if (origine == QLatin1String("FORMAT")) {
        p.cadres.origine_etiquettes = 1;
        Remplit_fichiers(f1, usine.CHEMIN_FORMAT_ETIQ, f1.format, f1.nom);
    } else if (origine == QLatin1String("TEXTE")) {
        p.cadres.origine_etiquettes = 2;
        Dossier_ou_temp(usine.CHEMIN_FICHIER_ETIQ);
        Remplit_fichiers(f1, usine.CHEMIN_FICHIER_ETIQ, usine.FORMAT_FICHIER_ETIQ, usine.NOM_FICHIER_ETIQ);
        p.rafraichir_fichiers_etiquettes = true;
    }
}

// The management base of the supplementations' correspondences: its failure is said and turns
// them off for this opening.
void Ouvre_base_gescom(const QString& site) {
    base_gescom_ouverte = false;
    if (!usine.CORRESPONDANCE_SUPPL && site != QLatin1String("266")) return;
    base_gescom_ouverte = Ouvre_oracle(OraDatabaseGescom, usine.DSN_GESCOM, usine.UID_GESCOM, usine.PWD_GESCOM);
    if (!base_gescom_ouverte) {
        MsgBox(QStringLiteral("Impossible d'ouvrir la base GESCOM !"));
        usine.CORRESPONDANCE_SUPPL = false;
    }
}

// The formulation base, for the retrieval, when neither origin opened it.
void Ouvre_formulation_pour_recuperation() {
    if (!OraDatabaseOrig && !OraDatabaseOrigEtiq && usine.RECUP_USINE && usine.TYPE_ORIGINE == QLatin1String("ORBEN"))
        Ouvre_oracle(OraDatabaseOrig, usine.DSN_ORIGINE, usine.UID_ORIGINE, usine.PWD_ORIGINE);
}

// The raw materials' origin: a formulation base, or a text file.
void Ouvre_origine_mp(Presentation_transfert& p) {
    auto& f5 = p.familles[famille::origine_mp];
    if (usine.TYPE_ORIGINE_MP == QLatin1String("ORBEN")) {
        p.cadres.origine_mp = 0;
        Journal_ouverture(usine.DSN_ORIGINE_MP, usine.UID_ORIGINE_MP);
        p.rafraichir_mp_actif =
            Ouvre_oracle(OraDatabaseOrigMp, usine.DSN_ORIGINE_MP, usine.UID_ORIGINE_MP, usine.PWD_ORIGINE_MP);
        p.rafraichir_mp = p.rafraichir_mp_actif;
    } else if (usine.TYPE_ORIGINE_MP == QLatin1String("TEXTE")) {
        p.cadres.origine_mp = 1;
        Remplit_fichiers(f5, usine.CHEMIN_FICHIER_MP, usine.FORMAT_FICHIER_MP, usine.NOM_FICHIER_MP);
        p.rafraichir_fichiers_mp = true;
    }
}

// The management destination of the formulas: its tab is enabled when its base opened, or for a
// destination of files.
Arret Ouvre_destination_gestion(Presentation_transfert& p) {
    base_dest_ouverte = false;
    if (usine.TYPE_TRANSFERT == 3 || !usine.ENVOI_FORMULES) {
        p.onglet_visible[2] = false;
        return {};
    }
    const QString& type = usine.TYPE_DEST;
    auto& f = p.familles[famille::gestion];
    if (Parmi(type, {"ORBEN", "BRULVEN", "AGROELEC", "FERU", "MYSQL", "NUTRICIEL"})) {
        p.cadres.destination = 0;
        f.dsn = usine.DSN_DEST;
        f.uid = usine.UID_DEST;
        f.pwd = usine.PWD_DEST;
        if (usine.DSN_DEST.isEmpty()) {
            MsgBox(Message_dsn_manquant(QStringLiteral("destination des formules gestion")));
            return Issue_ouverture::Arretee;
        }
        if (Parmi(type, {"BRULVEN", "MYSQL"}))
            base_dest_ouverte = Ouvre_ado(AdoConnectionDest, usine.DSN_DEST, usine.UID_DEST, usine.PWD_DEST,
                                          usine.BASE_DEST, type == QLatin1String("MYSQL"));
        else
            base_dest_ouverte = Ouvre_oracle(OraDatabaseDest, usine.DSN_DEST, usine.UID_DEST, usine.PWD_DEST);
        p.onglet_actif[2] = base_dest_ouverte;
    } else if (Genre_fichier(type)) {
        p.cadres.destination = 1;
        Remplit_fichiers(f, usine.CHEMIN_FICHIER_FORM_DEST, usine.FORMAT_FICHIER_FORM_DEST,
                         usine.NOM_FICHIER_FORM_DEST);
        Courriel_ftp(f, type, usine.EMAIL_FICHIER_FORM_DEST, usine.FTP_FICHIER_FORM_DEST);
        p.onglet_actif[2] = true;
    } else {
        p.onglet_actif[2] = true;
    }
    p.confirmations[famille::gestion] = {usine.ENVOI_EMAIL_CONF, usine.ADRESSE_CONF_1, usine.ADRESSE_CONF_2};
    p.onglet_visible[2] = true;
    return {};
}

// The factory destination of the formulas: its base, or its folder made when missing (an
// unreachable folder stops the opening).
Arret Ouvre_destination_usine(Presentation_transfert& p) {
    base_dest_usine_ouverte = false;
    if (usine.TYPE_TRANSFERT == 1 || !usine.ENVOI_FORMULES) {
        p.onglet_visible[3] = false;
        return {};
    }
    const QString& type = usine.TYPE_DEST_USINE;
    auto& f = p.familles[famille::usine];
    if (Parmi(type, {"ORBEN", "BRULVEN", "AGROELEC", "FERU", "QIR", "MYSQL", "NUTRICIEL"})) {
        p.cadres.destination_usine = 0;
        f.dsn = usine.DSN_DEST_USINE;
        f.uid = usine.UID_DEST_USINE;
        f.pwd = usine.PWD_DEST_USINE;
        if (usine.DSN_DEST_USINE.isEmpty()) {
            MsgBox(Message_dsn_manquant(QStringLiteral("destination des formules usine")));
            return Issue_ouverture::Arretee;
        }
        Journal_ouverture(usine.DSN_DEST_USINE, usine.UID_DEST_USINE);
        if (Parmi(type, {"BRULVEN", "MYSQL"}))
            base_dest_usine_ouverte =
                Ouvre_ado(AdoConnectionDestUsine, usine.DSN_DEST_USINE, usine.UID_DEST_USINE, usine.PWD_DEST_USINE,
                          usine.BASE_DEST_USINE, type == QLatin1String("MYSQL"));
        else
            base_dest_usine_ouverte =
                Ouvre_oracle(OraDatabaseDestUsine, usine.DSN_DEST_USINE, usine.UID_DEST_USINE, usine.PWD_DEST_USINE);
        Ecrit_journal(base_dest_usine_ouverte ? QStringLiteral("Base ouverte !")
                                              : QStringLiteral("Impossible d'ouvrir la base !"));
        p.onglet_actif[3] = base_dest_usine_ouverte;
        if (Parmi(type, {"AGROELEC", "FERU", "QIR", "MYSQL"})) p.controle_formule_qir = true;
    } else if (Genre_fichier(type)) {
        p.cadres.destination_usine = 1;
        const QString& dossier = usine.CHEMIN_FICHIER_FORM_DEST_USINE;
        if (!Est_dossier(dossier) && !foundation::Cree_repertoire(dossier)) {
            MsgBox(QStringLiteral("Attention, le répertoire ") + dossier +
                   QStringLiteral(" n'est plus accessible, impossible de continuer !"));
            return Issue_ouverture::Arretee;
        }
        Remplit_fichiers(f, dossier, usine.FORMAT_FICHIER_FORM_DEST_USINE, usine.NOM_FICHIER_FORM_DEST_USINE);
        Courriel_ftp(f, type, usine.EMAIL_FICHIER_FORM_DEST_USINE, usine.FTP_FICHIER_FORM_DEST_USINE);
        f.nom_visible = f.format != QLatin1String("LLB");
        p.onglet_actif[3] = true;
    } else {
        p.onglet_actif[3] = true;
    }
    p.confirmations[famille::usine] = {usine.ENVOI_EMAIL_CONF_USINE, usine.ADRESSE_CONF_USINE_1,
                                       usine.ADRESSE_CONF_USINE_2};
    p.onglet_visible[3] = true;
    return {};
}

// Formulas can be sent only when both destinations can take them.
void Autorise_envoi_formules(Presentation_transfert& p) {
    p.transfert_actif[0] = p.onglet_actif[2] && p.onglet_actif[3];
    if (!p.transfert_actif[0]) p.kaplund_visible = false;
}

// A label destination (1 bulk, 2 bag) of a database kind: the bulk one shows in the tab and
// enables it when its base opened.
Arret Ouvre_base_etiquettes(int i, Presentation_transfert& p) {
    const QString& type = usine.TYPE_DEST_ETIQ[i];
    auto& f = p.familles[famille::etiquettes];
    if (i == 1) {
        p.cadres.destination_etiquettes = 0;
        f.dsn = usine.DSN_DEST_ETIQ[1];
        f.uid = usine.UID_DEST_ETIQ[1];
        f.pwd = usine.PWD_DEST_ETIQ[1];
    }
    if (usine.DSN_DEST_ETIQ[i].isEmpty()) {
        MsgBox(Message_dsn_manquant(QStringLiteral("destination des étiquettes")));
        return Issue_ouverture::Arretee;
    }
    Journal_ouverture(usine.DSN_DEST_ETIQ[i], usine.UID_DEST_ETIQ[i]);
    if (type == QLatin1String("MYSQL")) {
        if (i == 1) p.onglet_actif[4] = true;
        return {};
    }
    bases_dest_etiq_ouvertes[size_t(i)] = Ouvre_oracle(OraDatabaseDestEtiq[size_t(i)], usine.DSN_DEST_ETIQ[i],
                                                       usine.UID_DEST_ETIQ[i], usine.PWD_DEST_ETIQ[i]);
    Ecrit_journal(bases_dest_etiq_ouvertes[size_t(i)] ? QStringLiteral("Base ouverte !")
                                                      : QStringLiteral("Impossible d'ouvrir la base !"));
    if (i == 1) p.onglet_actif[4] = bases_dest_etiq_ouvertes[1];
    return {};
}

// The bulk labels' folder, made when missing: a drive or a folder out of reach closes the window.
Arret Ouvre_dossier_etiquettes(Presentation_transfert& p) {
    const QString& type = usine.TYPE_DEST_ETIQ[1];
    auto& f = p.familles[famille::etiquettes];
    p.cadres.destination_etiquettes = 1;
    const QString& dossier = usine.CHEMIN_FICHIER_ETIQ_DEST[1];
    const QString lecteur = Lecteur(dossier);
    if (lecteur.isEmpty() || !Est_dossier(lecteur)) {
        MsgBox(QStringLiteral("Le disque ") + lecteur +
               QStringLiteral(
                   " n'existe pas ou a été déconnecté, contrôlez les paramètres usine ou votre poste de travail !"));
        return Issue_ouverture::Fenetre_fermee;
    }
    if (!Est_dossier(dossier) && !foundation::Cree_repertoire(dossier)) {
        MsgBox(QStringLiteral("Le chemin ") + dossier +
               QStringLiteral(
                   " n'existe pas ou a été supprimé, contrôlez les paramètres usine ou votre poste de travail !"));
        return Issue_ouverture::Fenetre_fermee;
    }
    Remplit_fichiers(f, dossier, usine.FORMAT_FICHIER_ETIQ_DEST[1], usine.NOM_FICHIER_ETIQ_DEST[1]);
    f.nom_visible = f.format != QLatin1String("LLB");
    Courriel_ftp(f, type, usine.EMAIL_FICHIER_ETIQ_DEST[1], usine.FTP_FICHIER_ETIQ_DEST[1]);
    p.onglet_actif[4] = true;
    return {};
}

// The label destinations, bulk then bag; labels can be sent when the bulk one can take them.
Arret Ouvre_destinations_etiquettes(bool sans_etiquettes, Presentation_transfert& p) {
    bases_dest_etiq_ouvertes = {};
    p.onglet_actif[4] = true;
    if (configuration_site.GESTION_ETIQ && !sans_etiquettes) {
        for (int i = 1; i <= 2; ++i) {
            const QString& type = usine.TYPE_DEST_ETIQ[i];
            Arret arret;
            if (Parmi(type, {"ORBEN", "FERU", "QIR", "MYSQL", "NUTRICIEL"}))
                arret = Ouvre_base_etiquettes(i, p);
            else if (Genre_fichier(type) && i == 1)
                arret = Ouvre_dossier_etiquettes(p);
            if (arret) return arret;
        }
        p.confirmations[famille::etiquettes] = {usine.ENVOI_EMAIL_CONF_ETIQ[1], usine.ADRESSE_CONF_ETIQ_1[1],
                                                usine.ADRESSE_CONF_ETIQ_2[1]};
    }
    p.transfert_actif[1] = p.onglet_actif[4];
    return {};
}

// The raw materials' destination: a base, or a folder whose absence hides the correspondence
// tabs (the opening goes on).
Arret Ouvre_destination_mp(Presentation_transfert& p) {
    const QString& type = usine.TYPE_DEST_MP;
    auto& f = p.familles[famille::matieres];
    if (Parmi(type, {"ORBEN", "NUTRICIEL"})) {
        p.cadres.destination_matieres = 0;
        f.dsn = usine.DSN_DEST_MP;
        f.uid = usine.UID_DEST_MP;
        f.pwd = usine.PWD_DEST_MP;
        if (usine.DSN_DEST_MP.isEmpty()) {
            MsgBox(Message_dsn_manquant(QStringLiteral("destination des matières")));
            return Issue_ouverture::Arretee;
        }
        Ouvre_oracle(OraDatabaseDestMp, usine.DSN_DEST_MP, usine.UID_DEST_MP, usine.PWD_DEST_MP);
    } else if (Genre_fichier(type)) {
        p.cadres.destination_matieres = 1;
        const QString& dossier = usine.CHEMIN_FICHIER_MP_DEST;
        if (!Est_dossier(dossier)) {
            MsgBox(QStringLiteral("Attention, le chemin destination MP : ") + dossier +
                   QStringLiteral(" n'existe pas, impossible de transférer les matières premières !"));
            p.onglet_visible[5] = p.onglet_visible[6] = false;
        }
        Remplit_fichiers(f, dossier, usine.FORMAT_FICHIER_MP_DEST, usine.NOM_FICHIER_MP_DEST);
        f.nom_visible = f.format != QLatin1String("LLB");
        Courriel_ftp(f, type, usine.EMAIL_FICHIER_MP_DEST, usine.FTP_FICHIER_MP_DEST);
    }
    p.confirmations[famille::matieres] = {usine.ENVOI_EMAIL_CONF_MP, usine.ADRESSE_CONF_MP_1, usine.ADRESSE_CONF_MP_2};
    return {};
}

// The factory's production base, for a retrieval from a base: the records tab is enabled when it
// opened.
Arret Ouvre_base_recuperation(bool base_recup, Presentation_transfert& p) {
    base_recup_ouverte = false;
    if (!usine.RECUP_USINE || !base_recup) return {};
    if (usine.DSN_RECUP_USINE.isEmpty()) {
        MsgBox(Message_dsn_manquant(QStringLiteral("récupération des fabrications usine")));
        return Issue_ouverture::Arretee;
    }
    Journal_ouverture(usine.DSN_RECUP_USINE, usine.UID_RECUP_USINE);
    if (usine.FORMAT_RECUP_USINE == QLatin1String("MYSQL"))
        base_recup_ouverte = Ouvre_ado(AdoConnectionRecupUsine, usine.DSN_RECUP_USINE, usine.UID_RECUP_USINE,
                                       usine.PWD_RECUP_USINE, usine.BASE_RECUP_USINE, true);
    else
        base_recup_ouverte =
            Ouvre_oracle(OraDatabaseRecupUsine, usine.DSN_RECUP_USINE, usine.UID_RECUP_USINE, usine.PWD_RECUP_USINE);
    p.onglet_actif[8] = base_recup_ouverte;
    Ecrit_journal(base_recup_ouverte ? QStringLiteral("Base ouverte !")
                                     : QStringLiteral("Impossible d'ouvrir la base !"));
    return {};
}

// The first visible tab ("Fabrications" is always there); the factory frame gives way to the
// transfer frame.
void Montre_transferts(Presentation_transfert& p) {
    p.onglet_visible[9] = true;
    p.onglet_courant = 9;
    for (int i = 0; i < 10; ++i)
        if (p.onglet_visible[size_t(i)]) {
            p.onglet_courant = i;
            break;
        }
    p.transfert_visible = true;
    p.usine_active = false;
}

// The orders base: the menu "Commandes" shows when it opened (a MySQL production base serves it
// without a connection of its own).
void Ouvre_base_commandes(Presentation_transfert& p) {
    base_qir_gescom_ouverte = false;
    if (!usine.DSN_QIR_GESCOM.isEmpty()) {
        if (usine.FORMAT_RECUP_USINE == QLatin1String("MYSQL")) {
            base_qir_gescom_ouverte = true;
        } else {
            base_qir_gescom_ouverte =
                Ouvre_oracle(OraDatabaseQirGescom, usine.DSN_QIR_GESCOM, usine.UID_QIR_GESCOM, usine.PWD_QIR_GESCOM);
            if (base_qir_gescom_ouverte)
                Sans_echec(QStringLiteral("Colonne ETIQ_ORBEN"),
                           [] { foundation::Verifie_colonne_ETIQ_ORBEN(OraDatabaseQirGescom); });
        }
    }
    p.menu_commandes = base_qir_gescom_ouverte;
}

// Tab 7's period; "&Sortir"; then what earlier sends of this work folder left to say.
void Termine_ouverture(Presentation_transfert& p) {
    p.du = platform::Aujourdhui().addDays(-35);
    p.au = platform::Aujourdhui();
    p.quitter = QStringLiteral("&Sortir");
    // A formula send of this work folder stopped between a delivery and the production dates: the
    // factory has those versions, so they go into production now, and the user is told.
    if (const QString reprise = Acheve_envois_interrompus(); !reprise.isEmpty()) MsgBox(reprise);
    // Formulas that wait for an address the factory no longer sends them to: said until they leave.
    if (const QString ailleurs = Formules_en_attente_ailleurs(true); !ailleurs.isEmpty()) MsgBox(ailleurs);
}

}  // namespace

Issue_ouverture Ouvre_usine(const QString& nom_usine, bool sans_etiquettes, Presentation_transfert& p) {
    usine_ouverte = false;
    Prepare_presentation(p);
    Ecrit_journal(QStringLiteral("Usine choisie pour les transferts : ") + nom_usine);
    const Mise_de_cote origines_precedentes;
    const int code = Code_usine(nom_usine, p);
    Presente_masques(code, p);
    if (code == 0) {
        MsgBox(QStringLiteral("Choisissez un nom d'usine valide !"));
        return Issue_ouverture::Arretee;
    }
    if (!Lit_configuration(code, nom_usine) || !Prepare_dossier_de_travail(nom_usine)) return Issue_ouverture::Arretee;
    const Ouverture o{usine.CODE_USINE_ORBEN, sans_etiquettes,
                      Parmi(usine.FORMAT_RECUP_USINE, {"MYSQL", "QIR", "ZOV", "MOVANE"})};

    Presente_usine(o.site, p);
    Presente_recuperation(o.base_recup, p);
    Lit_tables_correspondance();
    Presente_rappels(p);
    if (Arret arret = Ouvre_origine_formules(p)) return *arret;
    Ouvre_origine_etiquettes(o, p);
    Ouvre_base_gescom(o.site);
    Ouvre_formulation_pour_recuperation();
    Ouvre_origine_mp(p);
    if (Arret arret = Ouvre_destination_gestion(p)) return *arret;
    if (Arret arret = Ouvre_destination_usine(p)) return *arret;
    Autorise_envoi_formules(p);
    if (Arret arret = Ouvre_destinations_etiquettes(o.sans_etiquettes, p)) return *arret;
    if (Arret arret = Ouvre_destination_mp(p)) return *arret;
    if (Arret arret = Ouvre_base_recuperation(o.base_recup, p)) return *arret;
    Montre_transferts(p);
    // The text lists are refilled by the window from the flags above.
    Ecrit_journal(QStringLiteral("Avant de rafraichir les formules"));
    Ouvre_base_commandes(p);
    Termine_ouverture(p);
    usine_ouverte = true;
    return Issue_ouverture::Ouverte;
}

bool Quitte_usine(int nb_usines, Presentation_transfert& p) {
    p.menu_matieres_visible = p.menu_formules_visible = p.menu_commandes = false;
    p.menu_supplementations = p.menu_formules_supplementees = p.menu_especes_supplementations = false;
    p.menu_quambel = false;
    foundation::Libere_connexions();
    usine_ouverte = false;
    base_dest_ouverte = base_dest_usine_ouverte = base_recup_ouverte = false;
    base_qir_gescom_ouverte = base_gescom_ouverte = false;
    bases_dest_etiq_ouvertes = {};
    // No factory is open: its automatic retrieval stops with it.
    p.recup_auto = false;
    if (nb_usines < 2) return true;
    p.quitter = QStringLiteral("&Quitter");
    p.usine_active = true;
    p.transfert_visible = false;
    usine.CODE_USINE_ORBEN.clear();
    return false;
}

}  // namespace transfer

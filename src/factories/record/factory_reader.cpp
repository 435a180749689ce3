#include "factories/record/factory_reader.h"

#include <QDir>
#include <QFileInfo>

#include "factories/record/factory_fields.h"
#include "factories/record/factory_record.h"
#include "factories/record/own_base.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "foundation/startup/site_config_io.h"
#include "platform/system/private_folder.h"

namespace factories {
namespace {

using foundation::Ecrit_journal;

// The columns whose names the editor's debug mode journals as they are read.
bool Colonne_tracee(const QString& colonne) {
    static const QStringList tracees = {QStringLiteral("SUPPRESSION_FORM_TEXTE_ORIGINE"),
                                        QStringLiteral("SUPPRESSION_ETIQ_TEXTE_ORIGINE"),
                                        QStringLiteral("NB_CAR_CODE_ETIQ"),
                                        QStringLiteral("CHEMIN_ORDO"),
                                        QStringLiteral("NOM_MASQUE_DEFAUT"),
                                        QStringLiteral("ENVOI_AUTO_FICHIER_DOC")};
    return tracees.contains(colonne);
}

// Reads one column of the current row by the reading rules. The field already holds what a Null
// gives; a value that cannot be converted leaves it so. A missing column (an older database)
// leaves it so too, except for the code-identity flags, which an older database did not have
// and which then mean "same codes" (1).
void Lit_colonne(const Colonne_usine& c, const platform::Resultat& r, Type_configuration_usine& u) {
    if (!r.A_champ(c.colonne)) {
        if (c.genre == Genre::Drapeau) c.Affecte(u, 1);
        return;
    }
    const QVariant v = r.Valeur(c.colonne);
    if (v.isNull()) return;
    switch (c.genre) {
        case Genre::Texte: c.Affecte(u, v.toString()); break;
        case Genre::Entier:
        case Genre::Drapeau:
            if (auto n = Entier_de(v, -32768, 32767)) c.Affecte(u, int(*n));
            break;
        case Genre::Long:
            if (auto n = Entier_de(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
                c.Affecte(u, int(*n));
            break;
        case Genre::Booleen: c.Affecte(u, Booleen_de(v)); break;
        case Genre::Date:
            if (auto d = Date_de(v)) c.Affecte(u, *d);
            break;
    }
}

void Lit_colonnes(Table_usine table, const platform::Resultat& r, bool trace_colonnes, const QStringList& sauf = {}) {
    for (const auto& c : Colonnes_usine()) {
        if (c.table != table || sauf.contains(c.colonne)) continue;
        if (trace_colonnes && Colonne_tracee(c.colonne)) Ecrit_journal(c.colonne);
        Lit_colonne(c, r, usine);
    }
}

// "COR_MP.TXT" gives "COR_MP.AST"; an empty name, or one too short to have an extension, leaves
// the derived name as it was.
void Nom_ast(const QString& nom, QString& nom_ast) {
    if (nom.size() >= 4) nom_ast = nom.left(nom.size() - 4) + QStringLiteral(".AST");
}

// The kind of production data a factory returns when none is set, from its destination.
QString Format_recup_par_defaut() {
    const QString& type = usine.TYPE_DEST_USINE;
    if (type == QLatin1String("AGROELEC") || type == QLatin1String("FERU")) return QStringLiteral("QIR");
    if (type == QLatin1String("EMAIL") || type == QLatin1String("FTP") || type == QLatin1String("TEXTE")) {
        const QString& format = usine.FORMAT_FICHIER_FORM_DEST_USINE;
        if (format == QLatin1String("WUP")) return QStringLiteral("WUP");
        if (format == QLatin1String("LIM")) return QStringLiteral("LIM");
        return QStringLiteral("FRMM");
    }
    if (type == QLatin1String("NUTRICIEL")) return QStringLiteral("MOVANE");
    return QStringLiteral("FRMM");
}

// What follows the reading of the USINES fields.
void Apres_lecture_usines() {
    Formulation = usine.TYPE_ORIGINE;
    if (usine.MULTIPLICATION_POURCENT_MOVANE == 0) usine.MULTIPLICATION_POURCENT_MOVANE = 1;
    Nom_ast(usine.NOM_TABLE_COR_MP, nom_table_cor_mp_ast);
    Nom_ast(usine.NOM_TABLE_COR_NU, nom_table_cor_nu_ast);
    if (usine.FORMAT_RECUP_USINE.isEmpty()) usine.FORMAT_RECUP_USINE = Format_recup_par_defaut();
}

// Reads the factory's rows from `base`. False when USINES has no row for the code.
bool Lit_lignes_usine(platform::Connexion& base, int16_t code, bool trace_colonnes) {
    auto r = Requete_journalisee(base, QStringLiteral("Select * from USINES where CODE_USINE = ?"), {int(code)});
    if (r->Fin()) return false;
    // A factory read starts from what Null columns give, so that nothing of the factory read
    // before stays in the record.
    Remet_valeurs_nulles(usine, Table_usine::USINES);
    Remet_valeurs_nulles(usine, Table_usine::USINES_SUITE);
    Lit_colonnes(Table_usine::USINES, *r, trace_colonnes);
    // The columns the base holds in USINES as well as in USINES_SUITE.
    QStringList dans_usines;
    for (const auto& c : Colonnes_usine()) {
        if (!Aussi_dans_usines(c) || !r->A_champ(c.colonne)) continue;
        Lit_colonne(c, *r, usine);
        dans_usines << c.colonne;
    }
    r->Ferme();
    Apres_lecture_usines();

    // The second table: a factory without its row there (or a base without the table) keeps
    // what Null columns give, or what USINES gave. The SQL mode keeps what USINES gave.
    const bool mode_fichier = foundation::configuration_site.base_usines_access;
    platform::Resultat_ptr suite;
    try {
        suite =
            Requete_journalisee(base, QStringLiteral("Select * from USINES_SUITE where CODE_USINE = ?"), {int(code)});
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("USINES_SUITE illisible : ") + e.description);
    }
    if (suite && !suite->Fin())
        Lit_colonnes(Table_usine::USINES_SUITE, *suite, trace_colonnes, mode_fichier ? QStringList() : dans_usines);
    if (suite) suite->Ferme();
    if (usine.CODE_USINE_FABRICATION == 0) usine.CODE_USINE_FABRICATION = code;
    return true;
}

bool Meme_fichier(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

void Lit_logos(int16_t code) {
    logos_espece.clear();
    NB_LOGOS_ESPECE = 0;
    auto r = Requete_journalisee(Base_propre(),
                                 QStringLiteral("Select * From LOGO_ESPECE where CODE_USINE = ? order by CODE_ESPECE"),
                                 {int(code)});
    while (!r->Fin()) {
        Type_logo_espece l;
        l.code_espece = r->Valeur(QStringLiteral("Code_espece")).toString();
        l.nom_logo = r->Valeur(QStringLiteral("Nom_logo")).toString();
        l.x_pourcent = r->Valeur(QStringLiteral("Xpourcent")).toDouble();
        l.y_pourcent = r->Valeur(QStringLiteral("Ypourcent")).toDouble();
        l.largeur = r->Valeur(QStringLiteral("largeur")).toDouble();
        l.hauteur = r->Valeur(QStringLiteral("Hauteur")).toDouble();
        logos_espece.push_back(l);
        r->Suivant();
    }
    r->Ferme();
    NB_LOGOS_ESPECE = int16_t(logos_espece.size());
}

void Noms_tables_suppl() {
    table_suppl = QStringLiteral("VESTRIM_SUPPL");
    table_detail_suppl = QStringLiteral("VESTRIM_DETAIL_SUPPL");
    table_form_suppl = QStringLiteral("VESTRIM_FORM_SUPPL");
    table_form_suppl_arch = QStringLiteral("VESTRIM_FORM_SUPPL_ARCH");
    table_form_min = QStringLiteral("VESTRIM_FORM_MIN");
    table_form_min_arch = QStringLiteral("VESTRIM_FORM_MIN_ARCH");
    table_espece_suppl = QStringLiteral("VESTRIM_ESPECE_SUPPL");
    table_form_avec_rincage = QStringLiteral("VESTRIM_FORM_AVEC_RINCAGE");
    table_erreur_suppl = QStringLiteral("VESTRIM_ERREUR_SUPPL");
    table_erreur_cde_suppl = QStringLiteral("VESTRIM_ERREUR_CDE_SUPPL");
    table_erreur_cde_min = QStringLiteral("VESTRIM_ERREUR_CDE_MIN");
    table_message_erreur_suppl = QStringLiteral("VESTRIM_MESSAGE_ERREUR_SUPPL");
    table_message_err_cde_suppl = QStringLiteral("VESTRIM_MESSAGE_ERR_CDE_SUPPL");
    table_message_err_cde_min = QStringLiteral("VESTRIM_MESSAGE_ERR_CDE_MIN");
    table_message_err_etiq_suppl = QStringLiteral("VESTRIM_MESSAGE_ERR_ETIQ_SUPPL");
    table_message_err_etiq = QStringLiteral("VESTRIM_MESSAGE_ERR_ETIQ");
}

// The site number is written as the number it holds, so that no text can change the statement.
QStringList Codes_quambel(const QString& table, const QString& colonne) {
    QStringList codes;
    platform::Resultat_ptr r;
    foundation::Execute_requete(QStringLiteral("Select * from ") + table + QStringLiteral(" where CODE_USINE = ") +
                                    QString::number(qlonglong(Valeur_numerique(usine.CODE_USINE_ORBEN))),
                                foundation::OraDatabaseOrig, &r);
    if (!r) return codes;
    while (!r->Fin()) {
        codes << r->Valeur(colonne).toString();
        r->Suivant();
    }
    r->Ferme();
    return codes;
}


}  // namespace

void Publie_parametres_connexion() {
    auto& p = foundation::parametres_connexion_usine;
    p.TYPE_ORIGINE = usine.TYPE_ORIGINE;
    p.FORMAT_RECUP_USINE = usine.FORMAT_RECUP_USINE;
    p.DSN_RECUP_USINE = usine.DSN_RECUP_USINE;
    p.UID_RECUP_USINE = usine.UID_RECUP_USINE;
    p.PWD_RECUP_USINE = usine.PWD_RECUP_USINE;
    p.BASE_RECUP_USINE = usine.BASE_RECUP_USINE;
    p.BASE_GESCOM = usine.BASE_GESCOM;
    // The maker tables and the error registries of the formulation schema are keyed by the site.
    auto& m = foundation::parametres_tables_maker;
    m.CODE_USINE_ORBEN = usine.CODE_USINE_ORBEN;
    m.GESTION_SUPPL = usine.GESTION_SUPPL;
    m.CODE_USINE = CODE_USINE;
    m.NOM_USINE = usine.NOM_USINE;
    // The settings window saves the site's work folder without the factory's own.
    foundation::code_usine_orben_courant = [] { return usine.CODE_USINE_ORBEN; };
}

QString Repertoire_usine(const QString& rep_temp, const QString& code_usine_orben) {
    const QString fin = code_usine_orben + QLatin1Char('/');
    if (rep_temp.endsWith(fin)) return rep_temp;
    return rep_temp + QStringLiteral("TEMP") + code_usine_orben + QLatin1Char('/');
}

bool Lit_usine(int16_t code_a_lire, bool trace_colonnes, const QString& autre_base) {
    Ecrit_journal(QStringLiteral("Debut Lit_usine(") + QString::number(code_a_lire) + QLatin1Char(')'));
    const auto& site = foundation::configuration_site;
    ftp_dos_usine = site.FTP_DOS;

    bool trouvee = false;
    if (site.base_usines_access) {
        const QString propre = site.CHEMIN_BASE_USINES + QStringLiteral("USINES.MDB");
        const bool autre = !autre_base.isEmpty() && !Meme_fichier(autre_base, propre) &&
                           autre_base != site.CHEMIN_BASE_USINES + usine.NOM_USINE;
        Ecrit_journal(QStringLiteral("Type base : ACCESS..."));
        if (autre) {
            // Another own database, only read from: opened read-only beside the own database,
            // which stays the one in use.
            if (QFileInfo::exists(autre_base)) {
                auto base = platform::Connexion::Ouvre_fichier(autre_base, true);
                trouvee = Lit_lignes_usine(*base, code_a_lire, trace_colonnes);
                base->Ferme();
            }
        } else {
            trouvee = Lit_lignes_usine(Base_propre(), code_a_lire, trace_colonnes);
        }
        Ecrit_journal(QStringLiteral("Tout est lu..."));
    } else {
        trouvee = Lit_lignes_usine(Base_propre(), code_a_lire, trace_colonnes);
    }

    Ecrit_journal(QStringLiteral("Avant lecture destinations DOC"));
    if (!Lit_destinations_sequences() && usine.ENVOI_AUTO_FICHIER_DOC) usine.ENVOI_AUTO_FICHIER_DOC = false;
    nb_nutriments_usine = Lit_nutriments_usine();

    Ecrit_journal(QStringLiteral("Avant lecture LOGO_ESPECE"));
    Lit_logos(code_a_lire);
    Ecrit_journal(QStringLiteral("Après lecture LOGO_ESPECE"));

    if (usine.TYPE_ORIGINE == QLatin1String("ORBEN")) Noms_tables_suppl();
    Publie_parametres_connexion();

    // The factory's own folder inside the site's, the user's alone like it, or the group's when a
    // group shares the site's; without a usable site folder there is none (the opening of a factory
    // then stops).
    if (foundation::Lecture_repertoire_temporaire()) {
        foundation::REP_TEMP = Repertoire_usine(foundation::REP_TEMP, usine.CODE_USINE_ORBEN);
        QString raison;
        if (!platform::Prepare_sous_dossier_de_travail(foundation::REP_TEMP, &raison))
            Ecrit_journal(QStringLiteral("Dossier de travail de l'usine inutilisable : ") + raison);
    }
    repertoire_temporaire_usine = foundation::REP_TEMP;

    Ecrit_journal(QStringLiteral("Fin Lit_usine(") + QString::number(code_a_lire) + QLatin1Char(')'));
    return trouvee;
}

bool Lit_destinations_sequences() {
    destinations_sequences.clear();
    nb_destinations_sequences = 0;
    try {
        auto r = Requete_journalisee(
            Base_propre(),
            QStringLiteral("Select * From DESTINATION_SEQUENCE where CODE_USINE = ? order by CODE_SEQUENCE"),
            {int(CODE_USINE)});
        std::vector<Type_destination_sequence> lues;
        while (!r->Fin()) {
            Type_destination_sequence d;
            d.code_sequence = r->Valeur(QStringLiteral("Code_sequence")).toString();
            d.destination = r->Valeur(QStringLiteral("Destination")).toString();
            d.email = Booleen_de(r->Valeur(QStringLiteral("Email")));
            lues.push_back(d);
            r->Suivant();
        }
        r->Ferme();
        destinations_sequences = std::move(lues);
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("DESTINATION_SEQUENCE illisible : ") + e.description);
        return false;
    }
    nb_destinations_sequences = int16_t(destinations_sequences.size());
    return true;
}

int16_t Lit_nutriments_usine() {
    Ecrit_journal(QStringLiteral("Début Lit_nutriments_usine"));
    liste_nutriments_usine.clear();
    auto r = Requete_journalisee(
        Base_propre(),
        QStringLiteral("Select NOM_NUTRIMENT from NUTRIMENTS_USINE where CODE_USINE = ? order by NO_ORDRE"),
        {int(CODE_USINE)});
    while (!r->Fin()) {
        liste_nutriments_usine << r->Valeur(QStringLiteral("Nom_nutriment")).toString();
        r->Suivant();
    }
    r->Ferme();
    Ecrit_journal(QStringLiteral("Fin Lit_nutriments_usine"));
    return int16_t(liste_nutriments_usine.size());
}

int16_t Compte_especes_usine(const QString& code) {
    auto r =
        Requete_journalisee(Base_propre(), QStringLiteral("Select count(*) from ESPECE_USINE where CODE_USINE = ?"),
                            {qlonglong(Valeur_numerique(code))});
    const int16_t n = r->Fin() ? 0 : int16_t(r->Valeur(0).toInt());
    r->Ferme();
    return n;
}

int16_t Lit_formules_QUAMBEL() {
    codes_formules_quambel = Codes_quambel(QStringLiteral("VESTRIM_FORMULE_QUAMBEL"), QStringLiteral("Code_formule"));
    return int16_t(codes_formules_quambel.size());
}

int16_t Lit_mp_QUAMBEL() {
    codes_mp_quambel = Codes_quambel(QStringLiteral("VESTRIM_MP_QUAMBEL"), QStringLiteral("Code_mp"));
    return int16_t(codes_mp_quambel.size());
}

int16_t Lit_nutriments_QUAMBEL() {
    codes_nutriments_quambel =
        Codes_quambel(QStringLiteral("VESTRIM_NUTRIMENT_QUAMBEL"), QStringLiteral("Code_nutriment"));
    return int16_t(codes_nutriments_quambel.size());
}

}  // namespace factories

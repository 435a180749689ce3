/*
 * Ties editor controls to columns of the factory record through a table of names, and converts
 * values read back from the screen. Construit writes the fixed rows by hand, then adds the
 * database boxes in a loop; Liens_controles runs it once and hands out the same table afterwards.
 * The table holds names and a conversion kind, no widgets, so it can be used before a window
 * exists. The field lookup, the number reader and the folder helper stand apart from the table and
 * keep no state.
 */
#include "factories/editor/editor_fields.h"

#include <cmath>

#include "factories/record/factory_fields.h"
#include "foundation/widgets/window_helpers.h"

namespace factories {

namespace {

// Gives the name of element k of a control array, so the rows below state the array and its index
// separately. The names are plain ASCII, which is why a Latin-1 conversion loses nothing.
QString N(const char* nom, int k) { return foundation::Nom_element(QString::fromLatin1(nom), k); }

// Rows are found by walking the table, so a new control needs one row here and no other
// registration in this function. The fixed rows come first and the generated database rows follow
// them.
std::vector<Lien_controle> Construit() {
    using C = Conversion;
    // In the rows marked by group, the index passed to N is the number of the group, so indexes 1
    // and 2 of one array feed different columns: CBX_format_texte fills FORMAT_FICHIER_FORM_DEST
    // for 1 and FORMAT_FICHIER_FORM_DEST_USINE for 2. CHK_envoi is different: its 0 and 1 simply
    // pick two separate columns. The conversion must suit the column's stored form, as Case works
    // with a Boolean and Case_1_0 with the numbers 1 and 0.
    std::vector<Lien_controle> t{
        {QStringLiteral("TXT_no_affsa"), QStringLiteral("NO_AFFSA"), C::Texte},
        {N("CHK_envoi", 0), QStringLiteral("ENVOI_FORMULES"), C::Case},
        {N("CHK_envoi", 1), QStringLiteral("ENVOI_ETIQUETTES"), C::Case},
        {QStringLiteral("CHK_envoi_simultane"), QStringLiteral("ENVOI_SIMULTANE"), C::Case},
        {QStringLiteral("TXT_email_formulateur_usine"), QStringLiteral("EMAIL_FORMULATEUR_USINE"), C::Texte},
        {QStringLiteral("TXT_email_QUAMBEL"), QStringLiteral("EMAIL_QUAMBEL"), C::Texte},
        {QStringLiteral("CHK_maj_date_prod"), QStringLiteral("MAJ_DATE_PROD"), C::Case},
        {QStringLiteral("CHK_impression_paysage"), QStringLiteral("IMPRESSION_FORM_PAYSAGE"), C::Case},
        {QStringLiteral("CHK_impression_analyse"), QStringLiteral("IMPRESSION_FORM_ANALYSE"), C::Case},
        {QStringLiteral("CHK_descr"), QStringLiteral("DESCRIPTION_RENSEIGNEE"), C::Case},
        {QStringLiteral("CHK_joindre_fichiers"), QStringLiteral("ENVOI_FICHIERS_DOC_USINE"), C::Case},
        {QStringLiteral("CBX_type_impression"), QStringLiteral("IMPRESSION_FORM_TYPE"), C::Texte},
        {QStringLiteral("TXT_code_region"), QStringLiteral("CODE_REGION"), C::Texte},
        // Group 0: formula source.
        {N("CBX_format_texte", 0), QStringLiteral("FORMAT_FICHIER_FORM"), C::Texte},
        {N("TXT_nom_texte", 0), QStringLiteral("NOM_FICHIER_FORM"), C::Texte},
        {QStringLiteral("TXT_longueur_code_formule"), QStringLiteral("LONGUEUR_CODE_FORM"), C::Nombre},
        {QStringLiteral("TXT_longueur_code_gestion"), QStringLiteral("LONGUEUR_CODE_GESTION"), C::Nombre},
        {QStringLiteral("TXT_longueur_code_usine"), QStringLiteral("LONGUEUR_CODE_USINE"), C::Nombre},
        {QStringLiteral("CHK_suppression_formule"), QStringLiteral("SUPPRESSION_FORM_TEXTE_ORIGINE"), C::Case},
        // Group 1: management destination.
        {N("CBX_format_texte", 1), QStringLiteral("FORMAT_FICHIER_FORM_DEST"), C::Texte},
        {N("TXT_nom_texte", 1), QStringLiteral("NOM_FICHIER_FORM_DEST"), C::Texte},
        {N("TXT_email_texte", 1), QStringLiteral("EMAIL_FICHIER_FORM_DEST"), C::Texte},
        {N("TXT_adresse_ftp", 1), QStringLiteral("FTP_FICHIER_FORM_DEST"), C::Texte},
        {N("CHK_email_confirmation", 1), QStringLiteral("ENVOI_EMAIL_CONF"), C::Case},
        {N("TXT_email_confirmation_1", 1), QStringLiteral("ADRESSE_CONF_1"), C::Texte_coupe},
        {N("TXT_email_confirmation_2", 1), QStringLiteral("ADRESSE_CONF_2"), C::Texte_coupe},
        {QStringLiteral("CHK_creation_auto_article_sql"), QStringLiteral("CREATION_AUTO_ARTICLE_SQL"), C::Case},
        // Group 2: factory destination.
        {N("CBX_format_texte", 2), QStringLiteral("FORMAT_FICHIER_FORM_DEST_USINE"), C::Texte},
        {N("TXT_nom_texte", 2), QStringLiteral("NOM_FICHIER_FORM_DEST_USINE"), C::Texte},
        {N("TXT_email_texte", 2), QStringLiteral("EMAIL_FICHIER_FORM_DEST_USINE"), C::Texte},
        {N("TXT_adresse_ftp", 2), QStringLiteral("FTP_FICHIER_FORM_DEST_USINE"), C::Texte},
        {QStringLiteral("TXT_nb_decimales_usine"), QStringLiteral("NB_DECIMALES_USINE"), C::Nombre},
        {QStringLiteral("TXT_quantite_batch"), QStringLiteral("QUANTITE_BATCH"), C::Nombre},
        {N("CHK_email_confirmation", 2), QStringLiteral("ENVOI_EMAIL_CONF_USINE"), C::Case},
        {N("TXT_email_confirmation_1", 2), QStringLiteral("ADRESSE_CONF_USINE_1"), C::Texte_coupe},
        {N("TXT_email_confirmation_2", 2), QStringLiteral("ADRESSE_CONF_USINE_2"), C::Texte_coupe},
        {QStringLiteral("CHK_commentaire"), QStringLiteral("COMMENTAIRE_FORM_OBLIGATOIRE"), C::Case},
        {QStringLiteral("TXT_chemin_ordo"), QStringLiteral("CHEMIN_ORDO"), C::Texte},
        {QStringLiteral("TXT_coeff_movane"), QStringLiteral("MULTIPLICATION_POURCENT_MOVANE"), C::Nombre},
        // Groups 5 and 6: raw materials.
        {N("CBX_format_texte", 5), QStringLiteral("FORMAT_FICHIER_MP"), C::Texte},
        {N("TXT_nom_texte", 5), QStringLiteral("NOM_FICHIER_MP"), C::Texte},
        {N("CBX_format_texte", 6), QStringLiteral("FORMAT_FICHIER_MP_DEST"), C::Texte},
        {N("TXT_nom_texte", 6), QStringLiteral("NOM_FICHIER_MP_DEST"), C::Texte},
        {N("TXT_email_texte", 6), QStringLiteral("EMAIL_FICHIER_MP_DEST"), C::Texte},
        {N("TXT_adresse_ftp", 6), QStringLiteral("FTP_FICHIER_MP_DEST"), C::Texte},
        {N("CHK_email_confirmation", 6), QStringLiteral("ENVOI_EMAIL_CONF_MP"), C::Case},
        {N("TXT_email_confirmation_1", 6), QStringLiteral("ADRESSE_CONF_MP_1"), C::Texte_coupe},
        {N("TXT_email_confirmation_2", 6), QStringLiteral("ADRESSE_CONF_MP_2"), C::Texte_coupe},
        // Retrieval.
        {QStringLiteral("CHK_recup"), QStringLiteral("RECUP_USINE"), C::Case},
        {QStringLiteral("CBX_format_recup"), QStringLiteral("FORMAT_RECUP_USINE"), C::Texte},
        {QStringLiteral("CBX_format_texte_recup"), QStringLiteral("FORMAT_RECUP_TEXTE_USINE"), C::Texte},
        {QStringLiteral("TXT_nom_fichier_recup_usine"), QStringLiteral("NOM_FICHIER_RECUP_USINE"), C::Texte},
        {QStringLiteral("CHK_suppression_fichiers_usine"), QStringLiteral("SUPPRESSION_FICHIERS_USINE"), C::Case},
        {QStringLiteral("TXT_tolerance"), QStringLiteral("TOLERANCE_USINE"), C::Nombre},
        // Code identity, supplementation, Orben GO.
        {QStringLiteral("CHK_envoi_codes_formules_usine"), QStringLiteral("ENVOI_CODES_FORM_USINE"), C::Case_1_0},
        {QStringLiteral("CHK_envoi_codes_matieres_usine"), QStringLiteral("ENVOI_CODES_MATIERES_USINE"), C::Case_1_0},
        {QStringLiteral("CHK_envoi_codes_formules_gestion"), QStringLiteral("ENVOI_CODES_FORM_GESTION"), C::Case_1_0},
        {QStringLiteral("CHK_envoi_codes_matieres_gestion"), QStringLiteral("ENVOI_CODES_MATIERES_GESTION"),
         C::Case_1_0},
        {QStringLiteral("CHK_gestion_supplementation"), QStringLiteral("GESTION_SUPPL"), C::Case},
        {QStringLiteral("CHK_supplementation_formule"), QStringLiteral("GESTION_SUPPL_FORM"), C::Case},
        {QStringLiteral("CHK_supplementation_etiquette"), QStringLiteral("GESTION_SUPPL_ETIQ"), C::Case},
        {QStringLiteral("CHK_code_admin_dans_table"), QStringLiteral("CODE_ADMIN_DANS_TABLE"), C::Case},
        {QStringLiteral("CHK_compatibilite_dans_table"), QStringLiteral("COMPATIBILITE_DANS_TABLE"), C::Case},
        {QStringLiteral("CHK_vevavod"), QStringLiteral("VEVAVOD"), C::Case},
        {QStringLiteral("TXT_nom_vevavOd"), QStringLiteral("NOM_VEVAVOD"), C::Texte},
    };
    // The database boxes of the groups and of the outside systems (k = 7, retrieval, has a rule).
    const std::vector<std::pair<int, QString>> bases{
        {0, QStringLiteral("ORIGINE")},    {1, QStringLiteral("DEST")},    {2, QStringLiteral("DEST_USINE")},
        {5, QStringLiteral("ORIGINE_MP")}, {6, QStringLiteral("DEST_MP")}, {8, QStringLiteral("QIR_GESCOM")},
        {3, QStringLiteral("GESCOM")}};
    // Crosses the seven pairs with the four box names, giving 28 rows. For k = 2 and "dsn" the
    // control is element 2 of TXT_dsn and the column is DSN_DEST_USINE. The control keeps the
    // lower-case name while the column takes the upper-case one. The temporary QByteArray lives
    // until the end of the full expression, so the pointer given to N stays valid during the call.
    for (const auto& [k, suffixe] : bases)
        for (const char* boite : {"dsn", "base", "uid", "pwd"})
            t.push_back({N((QByteArray("TXT_") + boite).constData(), k),
                         QString::fromLatin1(boite).toUpper() + QLatin1Char('_') + suffixe, C::Texte});
    return t;
}

}  // namespace

// Callers get a reference to one shared table that lives until the program ends, so they may keep
// it and need not copy it.
const std::vector<Lien_controle>& Liens_controles() {
    // A local static is built on the first call, and C++ guarantees that this happens once even if
    // several threads arrive together.
    static const std::vector<Lien_controle> t = Construit();
    return t;
}

// The name must match exactly, case included, and the first fitting entry ends the search.
const Colonne_usine* Champ_usine(const QString& champ) {
    // An entry whose indice is 2 or more is passed over even when its name matches, so the search
    // goes on to later entries instead of stopping there.
    for (const auto& c : Colonnes_usine())
        if (c.champ == champ && c.indice <= 1) return &c;
    // An unknown name is an ordinary outcome here, so callers have to test the pointer before
    // using it.
    return nullptr;
}

int Nombre_de_texte(const QString& texte) {
    const double v = Valeur_numerique(texte);
    // Converting a NaN or an infinity to int is undefined behaviour in C++, so such a value
    // becomes 0 before the cast.
    if (!std::isfinite(v)) return 0;
    // nearbyint follows the current rounding mode, which by default sends ties to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4. A plain cast would drop the fraction, and std::round
    // would turn 2.5 into 3.
    return int(std::nearbyint(v));
}

// Code that joins a file name to the stored folder can rely on the separator being there. Applying
// the function twice changes nothing more: "/a" becomes "/a/" and then stays "/a/".
QString Dossier_stocke(const QString& texte) {
    return texte.endsWith(QLatin1Char('/')) ? texte : texte + QLatin1Char('/');
}

}  // namespace factories

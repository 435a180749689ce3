/*
 * Decides what the factory editor displays and stores for a chosen option, box, format or mode,
 * without touching a widget. The functions take plain values and return names, codes, flags or
 * lists of controls to show or hide; the caller applies those lists. A control missing from a list
 * is meant to keep its present state. The group number k runs through most of the option
 * functions, and the stored code, the caption and the control name of one option are three
 * different strings.
 */
#include "factories/editor/editor_rules.h"

#include <QStringList>

#include "foundation/widgets/window_helpers.h"

namespace factories {

namespace {

using O = Option_groupe;

// Puts the index on an array name, so "FRA_base" with 2 names the control "FRA_base_2".
QString N(const QString& nom, int k) { return foundation::Nom_element(nom, k); }

// True for the destination groups, whose e-mail address box is switched in Effets_option. The
// source groups 0 and 5 offer no E-MAIL option.
bool A_email(int k) { return k == 1 || k == 2 || k == 6; }

}  // namespace

// The numbers have a gap, so loops must walk this list and not count from 0 to its size.
const std::vector<int>& Groupes_options() {
    static const std::vector<int> groupes{0, 1, 2, 5, 6};
    return groupes;
}

// Sources offer ORBEN and ZOZUR, while destinations offer E-MAIL and FTP instead. A k other than 0
// or 5 gets the destination list, with no check that the group exists. Both lists are static, so
// the returned reference stays valid.
const std::vector<Option_groupe>& Options_du_groupe(int k) {
    static const std::vector<O> origine{O::Orben, O::Zozur, O::Texte, O::Brulven, O::Nutriciel, O::Agroelec, O::Feru};
    static const std::vector<O> destination{O::Texte, O::Email, O::Ftp, O::Brulven, O::Nutriciel, O::Agroelec, O::Feru};
    return (k == 0 || k == 5) ? origine : destination;
}

// Returns the array name without its index; the group number has to be added to reach one button.
// Qt compares object names with case, so the capitals of OPT_NUTRICIEL matter.
QString Nom_option(Option_groupe o) {
    switch (o) {
        case O::Orben: return QStringLiteral("OPT_orben");
        case O::Zozur: return QStringLiteral("OPT_zozur");
        case O::Texte: return QStringLiteral("OPT_texte");
        case O::Email: return QStringLiteral("OPT_email");
        case O::Ftp: return QStringLiteral("OPT_ftp");
        case O::Brulven: return QStringLiteral("OPT_brulven");
        case O::Nutriciel: return QStringLiteral("OPT_NUTRICIEL");
        case O::Agroelec: return QStringLiteral("OPT_agroelec");
        case O::Feru: return QStringLiteral("OPT_feru");
    }
    // Reached only by a value outside the enumeration. Leaving out a default label lets compilers
    // warn when a new option lacks its case.
    return {};
}

QString Libelle_option(Option_groupe o, int k) {
    switch (o) {
        case O::Orben: return QStringLiteral("ORBEN");
        case O::Zozur: return QStringLiteral("ZOZUR");
        case O::Texte: return QStringLiteral("FICHIER TEXTE");
        case O::Email: return QStringLiteral("E-MAIL");
        case O::Ftp: return QStringLiteral("FTP");
        case O::Brulven: return QStringLiteral("GESTION BRULVEN");
        case O::Nutriciel: return QStringLiteral("NUTRICIEL");
        case O::Agroelec: return QStringLiteral("AGROELEC");
        // The one caption that depends on the group. It is display text and may differ from the
        // stored code: in group 1 this option reads "QIR" while Code_option stores "FERU".
        case O::Feru: return (k == 5 || k == 6) ? QStringLiteral("FERU") : QStringLiteral("QIR");
    }
    return {};
}

// Some options are offered by a group yet have no code there. In group 5 only ORBEN, ZOZUR and
// TEXTE have one; group 0 has none for Feru, and group 6 none for Brulven or Feru. Groups 1 and 2
// have a code for each option they offer.
QString Code_option(Option_groupe o, int k) {
    const bool origine = k == 0, formules = k == 1 || k == 2, origine_mp = k == 5, dest_mp = k == 6;
    switch (o) {
        case O::Orben: return (origine || origine_mp) ? QStringLiteral("ORBEN") : QString();
        case O::Zozur: return (origine || origine_mp) ? QStringLiteral("ZOZUR") : QString();
        case O::Texte: return QStringLiteral("TEXTE");
        case O::Email: return (formules || dest_mp) ? QStringLiteral("EMAIL") : QString();
        case O::Ftp: return (formules || dest_mp) ? QStringLiteral("FTP") : QString();
        case O::Brulven: return (origine || formules) ? QStringLiteral("BRULVEN") : QString();
        case O::Nutriciel: return (origine || formules || dest_mp) ? QStringLiteral("NUTRICIEL") : QString();
        case O::Agroelec: return (origine || formules || dest_mp) ? QStringLiteral("AGROELEC") : QString();
        case O::Feru: return formules ? QStringLiteral("FERU") : QString();
    }
    return {};
}

QString Champ_groupe(int k) {
    switch (k) {
        case 0: return QStringLiteral("TYPE_ORIGINE");
        case 1: return QStringLiteral("TYPE_DEST");
        case 2: return QStringLiteral("TYPE_DEST_USINE");
        case 5: return QStringLiteral("TYPE_ORIGINE_MP");
        case 6: return QStringLiteral("TYPE_DEST_MP");
    }
    // Another group number gives an empty name, which callers must not take for a column.
    return {};
}

// A control appears at most once in the result, so the order in which the caller applies the
// effects does not change the outcome.
std::vector<Effet_affichage> Effets_option(Option_groupe o, int k, bool brulven_gestion) {
    std::vector<Effet_affichage> e;
    const auto montre = [&](const QString& c, bool v) { e.push_back({c, v}); };
    const bool base = o != O::Zozur && o != O::Texte && o != O::Email && o != O::Ftp;
    const bool texte = o == O::Texte || o == O::Email || o == O::Ftp;
    const bool zozur_ou_texte = o == O::Zozur || o == O::Texte;
    // Both frames are listed for each option, which undoes what the previous choice showed. ZOZUR
    // turns both off.
    montre(N(QStringLiteral("FRA_base"), k), base);
    montre(N(QStringLiteral("FRA_texte"), k), texte);
    if (texte) {
        // Folders are typed as text (there are no drive lists on this system).
        montre(N(QStringLiteral("FRA_destination_ad"), k), true);
        // Plain text and E-MAIL hide this frame explicitly, since a former FTP choice may have
        // left it visible.
        montre(N(QStringLiteral("FRA_destination_ftp"), k), o == O::Ftp);
        if (A_email(k)) {
            montre(N(QStringLiteral("TXT_email_texte"), k), o == O::Email);
            montre(N(QStringLiteral("LBL_email_texte"), k), o == O::Email);
        }
    }
    // The MOVANE coefficient: NUTRICIEL shows it, the others but E-MAIL and FTP hide it.
    if (o != O::Email && o != O::Ftp) {
        // These names carry no group index, so the same two controls answer to choices made in
        // different groups.
        montre(QStringLiteral("TXT_coeff_movane"), o == O::Nutriciel);
        montre(QStringLiteral("LBL_coeff_movane"), o == O::Nutriciel);
    }
    if (k == 0) {
        montre(QStringLiteral("FRA_longueur_code_formule"), true);
        montre(QStringLiteral("CHK_maj_date_prod"), o == O::Orben || zozur_ou_texte);
        montre(QStringLiteral("FRA_descr"), o == O::Orben);
    }
    const QString article = QStringLiteral("CHK_creation_auto_article_sql");
    const QString genre = QStringLiteral("FRA_brulven_ou_zov");
    // This branch does not look at k. Choosing Brulven in group 0 while group 1 holds something
    // else hides the article box and leaves the kind frame as it was.
    if (o == O::Brulven) {
        montre(article, brulven_gestion);
        if (brulven_gestion) montre(genre, true);
    } else if (k == 1 && o == O::Email) {
        // E-MAIL in group 1 hides the article box but says nothing about the kind frame, unlike
        // the options handled just below.
        montre(article, false);
    } else if (k == 1 && o != O::Orben && o != O::Zozur) {
        montre(article, false);
        montre(genre, false);
    }
    return e;
}

// A box with an unlisted name leaves the list of controls empty, so the loop at the end yields no
// effect. The listed controls simply follow the tick.
std::vector<Effet_affichage> Effets_case(const QString& c, bool cochee) {
    std::vector<QString> controles;
    if (c == QLatin1String("CHK_usine_fabrication"))
        controles = {QStringLiteral("LBL_usine_fabrication"), QStringLiteral("CBX_usine_fabrication")};
    else if (c == QLatin1String("CHK_gestion_supplementation"))
        controles = {QStringLiteral("FRA_option_supplementation")};
    else if (c == QLatin1String("CHK_vevavod"))
        controles = {QStringLiteral("TXT_nom_vevavOd")};
    else if (c == QLatin1String("CHK_envoi_XML"))
        controles = {QStringLiteral("FRA_envoi_XML")};
    else if (c == QLatin1String("CHK_envoi_QUAMBEL"))
        controles = {QStringLiteral("FRA_quambel")};
    else if (c == QLatin1String("CHK_tables_cor"))
        controles = {QStringLiteral("FRA_tables_cor")};
    else if (c == QLatin1String("CHK_recup"))
        controles = {QStringLiteral("FRA_recup")};
    else
        for (int k : {1, 2, 6})
            if (c == N(QStringLiteral("CHK_email_confirmation"), k)) {
                controles = {N(QStringLiteral("FRA_email_confirmation"), k)};
                // Ticking the confirmation box of group 2 thus yields two effects, the frame and
                // this box; groups 1 and 6 yield one.
                if (k == 2) controles.push_back(QStringLiteral("CHK_joindre_fichiers"));
            }
    std::vector<Effet_affichage> e;
    for (const QString& n : controles) e.push_back({n, cochee});
    return e;
}

std::vector<Effet_affichage> Effets_format_recup(const QString& format) {
    static const QStringList bases{QStringLiteral("MOVANE"), QStringLiteral("QIR"), QStringLiteral("ZOV"),
                                   QStringLiteral("MYSQL")};
    // Exactly one of the two frames is visible. The comparison takes the whole string with its
    // case, so an empty or unknown format falls on the side of the text-file frame.
    const bool base = bases.contains(format);
    return {{N(QStringLiteral("FRA_base"), 7), base}, {QStringLiteral("FRA_format_recup"), !base}};
}

// Mode 0 enables the first tab, 2 the second and 1 both; another value disables the two.
Etat_onglets_mode Onglets_mode(int mode) { return {mode == 0 || mode == 1, mode == 1 || mode == 2}; }

QString Titre_mode(const QString& mode) {
    if (mode == QLatin1String("AJOUT")) return QStringLiteral("Ajout Usine");
    if (mode == QLatin1String("MODIF")) return QStringLiteral("Modification Usine");
    if (mode == QLatin1String("VISU")) return QStringLiteral("Visualisation Usine");
    return QStringLiteral("Ajout/Modif usine");
}

bool Site_a_sequences_forcees(const QString& code_usine_orben) {
    const QString code = code_usine_orben.trimmed();
    // Splitting makes the comparison apply to a whole code: " 36 " matches once trimmed, while "3"
    // or "35,36" does not. Codes are compared as text, so "036" is not 36.
    return !code.isEmpty() && QStringLiteral("35,36,37,38,61").split(QLatin1Char(',')).contains(code);
}

}  // namespace factories

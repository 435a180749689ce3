// The factory editor's show/hide rules and option codes, read as tables without a window.
#include <gtest/gtest.h>

#include <map>

#include "common/testsupport.h"
#include "factories/editor/editor_fields.h"
#include "factories/editor/editor_rules.h"
#include "factories/record/factory_fields.h"

using namespace factories;
using O = Option_groupe;

namespace {

// What an effect list says of a control: 1 shown, 0 hidden, -1 left as it is.
int Etat(const std::vector<Effet_affichage>& effets, const QString& controle) {
    // -1 must stay distinct from 0: a control missing from the list keeps whatever state it had,
    // while 0 orders it hidden. The callers below rely on that difference.
    int etat = -1;
    // The scan goes on after a match, so if a control is listed twice the last effect wins, as it
    // would if the effects were applied in order.
    for (const auto& e : effets)
        if (e.controle == controle) etat = e.visible;
    return etat;
}

}  // namespace

TEST(ReglesEditeur, OptionsDesGroupes) {
    // option, base frame, text frame, MOVANE coefficient (1 shown, 0 hidden, -1 untouched)
    struct Cas {
        O option;
        int base, texte, coefficient;
    };
    // One row serves an option in each group that offers it, so these three states may not depend
    // on the group. EMAIL and FTP carry -1: they must leave the coefficient out of their list
    // altogether, not hide it.
    const std::vector<Cas> cas{
        {O::Orben, 1, 0, 0},     {O::Zozur, 0, 0, 0},    {O::Texte, 0, 1, 0},
        {O::Email, 0, 1, -1},    {O::Ftp, 0, 1, -1},     {O::Brulven, 1, 0, 0},
        {O::Nutriciel, 1, 0, 1}, {O::Agroelec, 1, 0, 0}, {O::Feru, 1, 0, 0},
    };
    for (int k : Groupes_options())
        for (const Cas& c : cas) {
            const auto& offertes = Options_du_groupe(k);
            // An option that the group does not offer has no expected effects, so the pair is
            // skipped rather than checked.
            if (std::find(offertes.begin(), offertes.end(), c.option) == offertes.end()) continue;
            const auto e = Effets_option(c.option, k, false);
            const std::string quoi = (Nom_option(c.option) + QStringLiteral(" groupe %1").arg(k)).toStdString();
            EXPECT_EQ(Etat(e, QStringLiteral("FRA_base_%1").arg(k)), c.base) << quoi;
            EXPECT_EQ(Etat(e, QStringLiteral("FRA_texte_%1").arg(k)), c.texte) << quoi;
            EXPECT_EQ(Etat(e, QStringLiteral("TXT_coeff_movane")), c.coefficient) << quoi;
            // These two controls are looked at only when the text frame is shown. The comparison
            // gives 0 or 1, never -1, so the list has to name the control even to hide it: TEXTE
            // must yield 0 for both, FTP 1 then 0, EMAIL 0 then 1.
            if (c.texte == 1) {
                EXPECT_EQ(Etat(e, QStringLiteral("FRA_destination_ftp_%1").arg(k)), c.option == O::Ftp) << quoi;
                // Groups 0 and 5 have no EMAIL code (see CodesDesOptions), and nothing is expected
                // here of an e-mail box for them.
                if (k != 0 && k != 5) {
                    EXPECT_EQ(Etat(e, QStringLiteral("TXT_email_texte_%1").arg(k)), c.option == O::Email) << quoi;
                }
            }
        }
}

TEST(ReglesEditeur, ExtrasDeLaFormulationEtArticleBrulven) {
    // Group 0: length frame always, date update for ORBEN/ZOZUR/TEXTE, description for ORBEN only.
    for (O o : Options_du_groupe(0)) {
        const auto e = Effets_option(o, 0, false);
        EXPECT_EQ(Etat(e, QStringLiteral("FRA_longueur_code_formule")), 1);
        // The options outside this set must give 0, not -1, so that changing from ORBEN to another
        // option hides what ORBEN had shown.
        EXPECT_EQ(Etat(e, QStringLiteral("CHK_maj_date_prod")), o == O::Orben || o == O::Zozur || o == O::Texte);
        EXPECT_EQ(Etat(e, QStringLiteral("FRA_descr")), o == O::Orben);
    }
    const QString article = QStringLiteral("CHK_creation_auto_article_sql"),
                  genre = QStringLiteral("FRA_brulven_ou_zov");
    EXPECT_EQ(Etat(Effets_option(O::Brulven, 1, true), article), 1);
    EXPECT_EQ(Etat(Effets_option(O::Brulven, 1, true), genre), 1);
    EXPECT_EQ(Etat(Effets_option(O::Brulven, 0, false), article), 0);
    EXPECT_EQ(Etat(Effets_option(O::Email, 1, false), article), 0);
    // EMAIL hides the article box but does not mention the frame, unlike the options of the loop
    // below, which hide both.
    EXPECT_EQ(Etat(Effets_option(O::Email, 1, false), genre), -1);
    for (O o : {O::Texte, O::Ftp, O::Nutriciel, O::Agroelec, O::Feru}) {
        EXPECT_EQ(Etat(Effets_option(o, 1, false), article), 0);
        EXPECT_EQ(Etat(Effets_option(o, 1, false), genre), 0);
        // The same options in group 2 leave the article box alone, so a choice made there cannot
        // undo what group 1 decided.
        EXPECT_EQ(Etat(Effets_option(o, 2, false), article), -1);
    }
}

TEST(ReglesEditeur, CasesFormatsEtOnglets) {
    const std::map<QString, QStringList> cases{
        {QStringLiteral("CHK_usine_fabrication"), {"LBL_usine_fabrication", "CBX_usine_fabrication"}},
        {QStringLiteral("CHK_gestion_supplementation"), {"FRA_option_supplementation"}},
        {QStringLiteral("CHK_vevavod"), {"TXT_nom_vevavOd"}},
        {QStringLiteral("CHK_envoi_XML"), {"FRA_envoi_XML"}},
        {QStringLiteral("CHK_envoi_QUAMBEL"), {"FRA_quambel"}},
        {QStringLiteral("CHK_email_confirmation_1"), {"FRA_email_confirmation_1"}},
        {QStringLiteral("CHK_email_confirmation_2"), {"FRA_email_confirmation_2", "CHK_joindre_fichiers"}},
        {QStringLiteral("CHK_email_confirmation_6"), {"FRA_email_confirmation_6"}},
        {QStringLiteral("CHK_tables_cor"), {"FRA_tables_cor"}},
        {QStringLiteral("CHK_recup"), {"FRA_recup"}},
    };
    for (const auto& [c, controles] : cases)
        for (bool cochee : {true, false}) {
            std::vector<Effet_affichage> attendu;
            for (const QString& n : controles) attendu.push_back({n, cochee});
            // Whole lists are compared, so an extra effect or another order fails too.
            // CHK_email_confirmation_2 must give its frame first, then CHK_joindre_fichiers, both
            // with the state of the tick.
            EXPECT_EQ(Effets_case(c, cochee), attendu) << c.toStdString();
        }
    // A box that controls nothing gives an empty list, even when ticked.
    EXPECT_TRUE(Effets_case(QStringLiteral("CHK_descr"), true).empty());

    for (const char* f : {"MOVANE", "QIR", "ZOV", "MYSQL", "TEXTE", ""}) {
        // The QByteArray makes this compare characters; two const char* would compare addresses.
        // No format at all counts like TEXTE: base frame hidden, format frame shown.
        const bool base = QByteArray(f) != "TEXTE" && QByteArray(f) != "";
        EXPECT_EQ(Effets_format_recup(QString::fromLatin1(f)),
                  (std::vector<Effet_affichage>{{"FRA_base_7", base}, {"FRA_format_recup", !base}}))
            << f;
    }

    EXPECT_TRUE(Onglets_mode(0).gestion);
    EXPECT_FALSE(Onglets_mode(0).usine);
    EXPECT_TRUE(Onglets_mode(1).gestion);
    EXPECT_TRUE(Onglets_mode(1).usine);
    EXPECT_FALSE(Onglets_mode(2).gestion);
    EXPECT_TRUE(Onglets_mode(2).usine);
    EXPECT_EQ(Titre_mode("AJOUT"), "Ajout Usine");
    EXPECT_EQ(Titre_mode("MODIF"), "Modification Usine");
    EXPECT_EQ(Titre_mode("VISU"), "Visualisation Usine");
}

TEST(ReglesEditeur, CodesDesOptions) {
    // Per group 0, 1, 2, 5, 6 ("-": no code).
    const std::map<O, QStringList> codes{
        {O::Orben, {"ORBEN", "-", "-", "ORBEN", "-"}},
        {O::Zozur, {"ZOZUR", "-", "-", "ZOZUR", "-"}},
        {O::Texte, {"TEXTE", "TEXTE", "TEXTE", "TEXTE", "TEXTE"}},
        {O::Email, {"-", "EMAIL", "EMAIL", "-", "EMAIL"}},
        {O::Ftp, {"-", "FTP", "FTP", "-", "FTP"}},
        {O::Brulven, {"BRULVEN", "BRULVEN", "BRULVEN", "-", "-"}},
        {O::Nutriciel, {"NUTRICIEL", "NUTRICIEL", "NUTRICIEL", "-", "NUTRICIEL"}},
        {O::Agroelec, {"AGROELEC", "AGROELEC", "AGROELEC", "-", "AGROELEC"}},
        {O::Feru, {"-", "FERU", "FERU", "-", "-"}},
    };
    for (const auto& [o, par_groupe] : codes)
        for (int i = 0; i < 5; ++i) {
            // The index walks the group list and the code columns together, so Groupes_options()
            // has to keep the order 0, 1, 2, 5, 6.
            const int k = Groupes_options()[i];
            const QString attendu = par_groupe[i] == QLatin1String("-") ? QString() : par_groupe[i];
            EXPECT_EQ(Code_option(o, k), attendu) << Nom_option(o).toStdString() << " " << k;
        }
    // A label exists even where the table above has no code, and it varies with the group.
    EXPECT_EQ(Libelle_option(O::Feru, 0), "QIR");
    EXPECT_EQ(Libelle_option(O::Feru, 6), "FERU");
}

TEST(ReglesEditeur, SitesASequencesForceesParAppartenance) {
    // Blanks around the number are ignored: " 61 " is accepted.
    for (const char* site : {"35", "36", "37", "38", "61", " 61 "}) EXPECT_TRUE(Site_a_sequences_forcees(site)) << site;
    // Pieces of the list are not members of it.
    for (const char* site : {"3", "6", "5", "", "1", "5,3", "356"})
        EXPECT_FALSE(Site_a_sequences_forcees(site)) << site;
}

TEST(ChampsEditeur, ChaqueControleLieAUnChampDistinct) {
    QStringList champs, controles;
    for (const auto& l : Liens_controles()) {
        EXPECT_NE(Champ_usine(l.colonne), nullptr) << l.colonne.toStdString();
        champs << l.colonne;
        controles << l.controle;
    }
    // removeDuplicates returns how many entries it took out, so 0 means that no column and no
    // control is bound twice.
    EXPECT_EQ(champs.removeDuplicates(), 0);
    EXPECT_EQ(controles.removeDuplicates(), 0);
    // Only the leading whole number is read: the text after it is dropped, and no digits at all
    // gives 0.
    EXPECT_EQ(Nombre_de_texte("12abc"), 12);
    EXPECT_EQ(Nombre_de_texte(""), 0);
    EXPECT_EQ(Nombre_de_texte("2.5"), 2);
    // The stored folder ends with exactly one separator, added only when it is missing; an empty
    // folder therefore becomes the root.
    EXPECT_EQ(Dossier_stocke(""), "/");
    EXPECT_EQ(Dossier_stocke("/a"), "/a/");
    EXPECT_EQ(Dossier_stocke("/a/"), "/a/");
}

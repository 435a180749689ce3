/*
 * Fills a grid with labels, ticks those flagged in the base, then collects the choices to store
 * and writes them. The grid carries the state between these steps: the "OK" text is the choice
 * shown, and a row's data is true when its label has no stored choice. Filling must come before
 * ticking, which reads the codes back from the grid, and the snapshot compared later must hold the
 * ticks as first shown.
 */
#include "label_delivery/representatives/label_choice.h"

#include "factories/record/factory_record.h"
#include "factories/record/own_base.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/widgets/grid.h"
#include "labels/scales/label_scales.h"
#include "platform/database/transaction.h"

namespace label_delivery {

void Remplit_grille_choix_etiquettes(foundation::Modele_grille& g, const QList<QStringList>& lignes) {
    g.Fixe_nb_colonnes(5);
    g.Fixe_nb_lignes(int(lignes.size()) + 1);
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(1);
    const struct {
        int colonne;
        const char* titre;
        int largeur;
        Qt::Alignment alignement;
    } colonnes[] = {
        {colonne_numero_choix, "N°", 600, Qt::AlignRight | Qt::AlignVCenter},
        {colonne_code_choix, "CodeP", 1200, Qt::AlignLeft | Qt::AlignVCenter},
        {colonne_nom_choix, "Nom", 3500, Qt::AlignLeft | Qt::AlignVCenter},
        {colonne_formule_choix, "Code", 1200, Qt::AlignLeft | Qt::AlignVCenter},
        {colonne_ok_choix, "OK", 300, Qt::AlignCenter},
    };
    for (const auto& c : colonnes) {
        g.Fixe_texte(0, c.colonne, QString::fromUtf8(c.titre));
        g.Fixe_largeur_colonne(c.colonne, c.largeur);
        g.Fixe_alignement_colonne(c.colonne, c.alignement);
    }
    for (int i = 1; i < g.Nb_lignes(); ++i) {
        const QStringList& l = lignes[i - 1];
        // The column constants also serve as positions in the entry, so both must keep the same
        // order; an entry too short gives empty cells.
        for (int c = colonne_numero_choix; c <= colonne_formule_choix; ++c) g.Fixe_texte(i, c, l.value(c));
        g.Fixe_texte(i, colonne_ok_choix, QString());
    }
}

void Marque_etiquettes_commerciaux(foundation::Modele_grille& g) {
    // Read whole before anything is shown: a table that cannot be read leaves no row half told.
    std::vector<std::optional<bool>> envois;
    try {
        for (int i = 1; i < g.Nb_lignes(); ++i)
            envois.push_back(labels::Lit_envoi_commerciaux(g.Texte(i, colonne_code_choix)));
    } catch (const platform::Erreur_base&) {
        // The row data is cleared with the ticks: a true left from an earlier reading would have
        // the row written though nobody changed it.
        for (int i = 1; i < g.Nb_lignes(); ++i) {
            g.Fixe_texte(i, colonne_ok_choix, QString());
            g.Fixe_donnee_ligne(i, QVariant());
        }
        throw;
    }
    for (int i = 1; i < g.Nb_lignes(); ++i) {
        const std::optional<bool>& envoi = envois[size_t(i - 1)];
        // Three cases: a stored yes gives a mark, a stored no gives none, and no stored choice
        // gives none either but sets the row data to true.
        g.Fixe_texte(i, colonne_ok_choix, envoi.value_or(false) ? foundation::marque_grille : QString());
        g.Fixe_donnee_ligne(i, envoi ? QVariant() : QVariant(true));
    }
}

// A row without data gives an invalid QVariant, which reads as false.
bool Sans_choix_enregistre(const foundation::Modele_grille& g, int ligne) { return g.Donnee_ligne(ligne).toBool(); }

std::vector<Choix_etiquette> Changements_choix_etiquettes(const foundation::Modele_grille& g,
                                                          const foundation::Modele_grille& controle) {
    std::vector<Choix_etiquette> choix;
    QStringList vus;
    for (int i = 1; i < g.Nb_lignes(); ++i) {
        if (!foundation::Ligne_modifiee(g, i, controle) && !Sans_choix_enregistre(g, i)) continue;
        const QString code = g.Texte(i, colonne_code_choix);
        // Tested after the filter above, so an unchanged row does not use up its code: if a label
        // is on rows 2 and 7 and only 7 was changed, row 7's choice is kept.
        if (vus.contains(code)) continue;
        vus << code;
        choix.push_back({code, g.Texte(i, colonne_ok_choix) == foundation::marque_grille});
    }
    return choix;
}

void Ecrit_choix_etiquettes(const std::vector<Choix_etiquette>& choix) {
    // Comes before the connection test, so having nothing to write is no error even with the base
    // closed.
    if (choix.empty()) return;
    const platform::Connexion_ptr base = foundation::OraDatabaseOrigEtiq;
    if (!base || !base->Ouverte())
        throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                    QStringLiteral("la base d'origine des étiquettes n'est pas ouverte"));
    const int site = factories::usine.CODE_USINE_ORBEN.toInt();
    platform::Transaction transaction(*base);
    for (const Choix_etiquette& c : choix) {
        // One list serves both statements, because the insert names its columns in the order of
        // the update's placeholders.
        const QVariantList valeurs{c.envoi ? 1 : 0, site, foundation::Texte_lie(c.code)};
        // Any count above zero will do, as a label may have several rows; only zero leads to the
        // insert.
        if (factories::Execute_journalise(*base,
                                          QStringLiteral("Update VESTRIM_ECHELLE_ETIQ set ENVOI_COMMERCIAUX = ? where "
                                                         "CODE_USINE = ? and CODE_ETIQUETTE = ?"),
                                          valeurs) > 0)
            continue;
        // A label never chosen nor sent: its choice is a row of its own, as the label sending gives one.
        if (factories::Execute_journalise(
                *base,
                QStringLiteral("Insert into VESTRIM_ECHELLE_ETIQ(ENVOI_COMMERCIAUX,CODE_USINE,"
                               "CODE_ETIQUETTE) values(?,?,?)"),
                valeurs) != 1)
            throw platform::Erreur_base(
                platform::erreurs_base::lignes_inattendues,
                QStringLiteral("le choix de l'étiquette ") + c.code + QStringLiteral(" n'a pas été enregistré"));
    }
    // A throw in the loop skips this, and the choices already run are undone with the rest.
    transaction.Valide();
}

}  // namespace label_delivery

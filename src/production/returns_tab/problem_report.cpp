/*
 * Gives the error lines and messages of a retrieval two forms. The report is composed once by
 * Corps and goes both to the printer and, through Rapport_problemes, to the text file, so the two
 * carry the same columns. The error list instead fills the shared variables of the foundation's
 * table printer and lets Imprime_tableau lay them out. Both print paths hand their messages to
 * Imprime_messages, which expects the document still open and the font already set.
 */
#include "production/returns_tab/problem_report.h"

#include "factories/record/factory_record.h"
#include "formula/formulation/schema_lookups.h"
#include "foundation/services/printed_files.h"
#include "foundation/services/table_printer.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"

namespace production {

using factories::usine;
using foundation::Cadre_gauche;

namespace {

// The report's first lines, its header and each error line in its columns; the blank line and the
// messages come after.
struct Corps_rapport {
    // Kept apart from the error lines because it prints larger and the column header goes between
    // the two.
    QStringList titre;
    QStringList lignes;
};

// The widths must stay those of entete_rapport: 12 + 15 + 5 puts the date after 32 characters,
// right under "DateFab". Changing one width means changing the header's spacing too.
Corps_rapport Corps(const QString& nom_usine, const QDate& aujourdhui, const std::vector<Ligne_erreur>& erreurs) {
    Corps_rapport c;
    c.titre << nom_usine
            << QStringLiteral("Problèmes de récupération du ") + aujourdhui.toString(QStringLiteral("dd/MM/yyyy"));
    for (const Ligne_erreur& e : erreurs)
        c.lignes << Cadre_gauche(e.code_usine, 12) + Cadre_gauche(e.formule, 15) + Cadre_gauche(e.version, 5) +
                        Cadre_gauche(e.date, 12) + Cadre_gauche(e.quantite, 10) + Cadre_gauche(e.date_debut, 12) +
                        Cadre_gauche(e.date_fin, 12);
    return c;
}

// The problem messages, line by line: a message and the lines under it that go on with it
// (indented) start a new page together rather than part on each.
void Imprime_messages(const QStringList& messages) {
    // The loop has no increment of its own: the inner print loop moves i to the end of the group.
    // With "A", " b", " c", "D", the first pass takes 0 to 2 and the second takes 3 alone. Since
    // fin starts at i + 1, a first message that is itself indented still makes a group and the
    // loop moves on.
    for (qsizetype i = 0; i < messages.size();) {
        qsizetype fin = i + 1;
        while (fin < messages.size() && messages[fin].startsWith(QLatin1Char(' '))) ++fin;
        // The whole group is measured before its first line prints: three lines need three text
        // heights left on the page.
        if (!platform::Tient_sur_la_page(double(fin - i) * platform::Hauteur_texte())) platform::Nouvelle_page();
        for (; i < fin; ++i) platform::Imprime_ligne(messages[i]);
    }
}

void Imprime_rapport(const Corps_rapport& c, const QStringList& messages) {
    // Line by line, on as many pages as the report takes.
    platform::Police p;
    p.taille = 14;
    p.gras = true;
    platform::Fixe_police(p);
    for (const QString& t : c.titre) platform::Imprime_ligne(t);
    platform::Imprime_ligne(QString());
    // Header and error lines share size 10, so that the columns line up under their titles; just
    // the bold is dropped between them. Each change to p takes effect through a new call to
    // Fixe_police.
    p.taille = 10;
    platform::Fixe_police(p);
    platform::Imprime_ligne(QString());
    platform::Imprime_ligne(entete_rapport);
    p.gras = false;
    platform::Fixe_police(p);
    for (const QString& l : c.lignes) platform::Imprime_ligne(l);
    platform::Imprime_ligne(QString());
    Imprime_messages(messages);
    // A failed print is journaled and nothing more, so Rapport_recuperation still goes on to write
    // the file.
    if (!platform::Fin_document())
        foundation::Ecrit_journal(QStringLiteral("Impression des problèmes de récupération : ") +
                                  platform::Erreur_impression());
}

}  // namespace

QStringList Rapport_problemes(const QString& nom_usine, const QDate& aujourdhui,
                              const std::vector<Ligne_erreur>& erreurs, const QStringList& messages) {
    const Corps_rapport c = Corps(nom_usine, aujourdhui, erreurs);
    return c.titre + QStringList{entete_rapport} + c.lignes + QStringList{QString()} + messages;
}

bool Rapport_recuperation(const std::vector<Ligne_erreur>& erreurs, const QStringList& messages) {
    // Read once, so that the printed report and the file bear the same day even when printing runs
    // past midnight.
    const QDate aujourdhui = platform::Aujourdhui();
    {
        // On the PDF printer the report is a file: the user is told where (not in the automatic run).
        const foundation::Suivi_pdf pdf;
        Imprime_rapport(Corps(usine.NOM_USINE, aujourdhui, erreurs), messages);
        pdf.Annonce();
    }
    const QString fichier = platform::Avec_separateur_final(foundation::REP_TEMP) + QStringLiteral("PB_RECUP.TXT");
    if (platform::Ajoute_lignes_windows_entieres(fichier,
                                                 Rapport_problemes(usine.NOM_USINE, aujourdhui, erreurs, messages)))
        return true;
    foundation::Ecrit_journal(QStringLiteral("Impossible d'écrire dans ") + fichier);
    // The record of the problems is missing: the user is told where they still are.
    platform::MsgBox(QStringLiteral("Le rapport des problèmes de récupération n'a pu être écrit dans ") + fichier +
                         (usine.RECUP_AUTO_USINE
                              ? QStringLiteral(" : les problèmes figurent sur le rapport imprimé.")
                              : QStringLiteral(" : les problèmes restent affichés dans l'onglet \"Retours Usine\" "
                                               "jusqu'à la prochaine récupération, imprimez-les avec son bouton "
                                               "\"Imprimer\".")),
                     platform::Boutons::Ok, platform::Icone::Exclamation);
    // The result speaks for the file alone: a failed print does not make it False, and a
    // successful one does not make it True.
    return false;
}

void Imprime_erreurs(const std::vector<Ligne_erreur>& erreurs, const QStringList& messages) {
    using namespace foundation;
    // Asked before the table's shared variables are touched: any answer but yes leaves them as
    // they were.
    if (platform::MsgBox(QStringLiteral("Voulez-vous imprimer la liste des erreurs de récupération ?"),
                         platform::Boutons::OuiNon) != platform::Reponse::Oui)
        return;
    Sablier sablier;
    const Suivi_pdf pdf;
    Initialise_tableau();
    taille_police_tableau = 9;
    titres_tableau[5] = QStringLiteral("CodeU");
    nb_titres_tableau = 0;
    const QStringList& entetes = Entetes_erreurs();
    // Starts at 1 because the factory code, column 0 of the error grid, becomes the row's label
    // instead of a cell; Imprime_tableau is given one column less for the same reason.
    for (int c = 1; c < nb_colonnes_erreurs; ++c) entetes_colonnes(c, 1) = entetes[c];
    int ligne = 0;
    for (const Ligne_erreur& e : erreurs) {
        // Rows count from 1, so after the loop ligne is also the number of rows to print, 0 for an
        // empty list.
        ++ligne;
        libelles_lignes[ligne] = e.code_usine;
        const QStringList cellules = Cellules(e);
        for (int c = 1; c < nb_colonnes_erreurs; ++c) cellules_tableau(c, ligne) = cellules[c];
        // Comes after the cells are copied, or the copy would overwrite column 3. The name is
        // looked up for a numeric formula whose line has no label; a label already there is kept.
        if (platform::Val(e.formule) != 0 && e.libelle.isEmpty())
            cellules_tableau(3, ligne) = formula::Renvoie_description_formule(e.formule);
    }
    // The quantity keeps its three decimals: a batch of a few hundred kilograms is not 0 tonnes.
    formats_colonnes[2] = QStringLiteral("0");
    // Index 0 is the label column, and the 50 at index 3 leaves room for the formula's name.
    // Columns from 8 on are given no width.
    const int largeurs[] = {20, 20, 10, 50, 22, 15, 22, 22};
    for (int c = 0; c < 8; ++c) largeurs_colonnes[c] = largeurs[c];
    for (int c = 8; c < nb_colonnes_erreurs; ++c) largeurs_colonnes[c] = 0;
    // Has to be set before the table prints: with messages to follow, the document stays open and
    // Fin_document is called below, after them; without any, the table's print ends it.
    fin_document_tableau = messages.isEmpty();
    Imprime_tableau(ligne, nb_colonnes_erreurs - 1);
    if (!messages.isEmpty()) {
        platform::Police p;
        p.taille = 9;
        platform::Fixe_police(p);
        platform::Imprime_ligne(QString());
        Imprime_messages(messages);
        if (!platform::Fin_document())
            platform::MsgBox(platform::Erreur_impression(), platform::Boutons::Ok, platform::Icone::Exclamation);
    }
    // Placed after both branches, once the document has been ended by the table or by the
    // messages.
    pdf.Annonce();
}

}  // namespace production

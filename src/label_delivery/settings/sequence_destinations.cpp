/*
 * Supplies the product sequences a user chooses from and the rules of the grid that gives each one
 * a destination folder. The sequences come from the SP_SEQ table when sequences_sp_seq is set and
 * a connection is open, and from a text file otherwise. The grid functions carry the destinations
 * of the record into cells and back. Row 0 and column 0 hold headings and numbers, so data row i
 * stands for element i - 1. Removing a row and checking the grid both leave at least one data row.
 */
#include "label_delivery/settings/sequence_destinations.h"

#include <QRegularExpression>

#include "factories/editor/editor_rules.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/grid_model.h"
#include "platform/text/textfile.h"

namespace label_delivery {

QStringList Lit_sequences_fichier(const QString& chemin) {
    QStringList sequences;
    const auto octets = platform::Lit_fichier_octets(chemin);
    // An unreadable file gives the same empty list as a file that names no sequence, so the caller
    // cannot tell them apart.
    if (!octets) return sequences;
    // The formulation software ends its lines with CR LF, or with a CR alone.
    static const QRegularExpression fin_de_ligne(QStringLiteral("\\r\\n|\\r|\\n"));
    const QStringList lignes = platform::Decode_windows(*octets).split(fin_de_ligne);
    for (qsizetype i = 1; i < lignes.size(); ++i) {
        const QString& l = lignes[i];
        // A line that begins with a blank names no sequence.
        const qsizetype blanc = l.indexOf(QLatin1Char(' '));
        // "AB1 text" gives "AB1". A line without a blank gives -1 and is dropped, like one whose
        // blank is at position 0.
        if (blanc > 0) sequences << l.left(blanc);
    }
    return sequences;
}

QStringList Liste_sequences_produits(QString& message, bool efface_drapeau) {
    using factories::sequences_sp_seq;
    using factories::usine;
    // Cleared before the connection is tried, so that after a failure the flag stays false unless
    // the site rule below sets it.
    if (efface_drapeau) sequences_sp_seq = false;
    platform::Connexion_ptr origine;
    if (usine.TYPE_ORIGINE_ETIQ == QLatin1String("ORBEN")) {
        try {
            if (foundation::Ouverture_base_oracle(origine, usine.DSN_ORIGINE_ETIQ, usine.UID_ORIGINE_ETIQ,
                                                  usine.PWD_ORIGINE_ETIQ, true)) {
                if (foundation::Verifie_existence_table(origine, QStringLiteral("SP_SEQ")))
                    sequences_sp_seq = true;
                else
                    message = QStringLiteral("La table SP_SEQ n'existe pas dans ORBEN !");
            }
        } catch (const platform::Erreur_base& e) {
            foundation::Ecrit_journal(QStringLiteral("Base d'origine des étiquettes inaccessible : ") + e.description);
            // Dropping the connection sends the reading below to the file, even when the flag is
            // still set from an earlier call.
            origine.reset();
        }
    }
    // This sets the flag with or without a connection, which is why the test below also looks at
    // origine.
    if (factories::Site_a_sequences_forcees(usine.CODE_USINE_ORBEN)) sequences_sp_seq = true;
    QStringList sequences;
    if (sequences_sp_seq && origine) {
        try {
            auto r = origine->Requete(QStringLiteral("Select SEQ from SP_SEQ order by SEQ"));
            for (; !r->Fin(); r->Suivant()) {
                const QString seq = r->Valeur(0).toString();
                // The comparison is with the last value kept, so doubles go when SEQ order puts
                // them side by side: AB, ab, B gives AB, B.
                if (sequences.isEmpty() || sequences.last().compare(seq, Qt::CaseInsensitive) != 0) sequences << seq;
            }
            foundation::Ecrit_journal(QStringLiteral("Séquences lues dans la base..."));
        } catch (const platform::Erreur_base& e) {
            foundation::Ecrit_journal(QStringLiteral("Lecture de SP_SEQ impossible : ") + e.description);
        }
        // After a read error the rows gathered so far are returned, and the file is not tried.
        return sequences;
    }
    // Found whatever the case of its names, as the settings window looks for it.
    const QString vvd = platform::Chemin_sans_casse(
        platform::Avec_separateur_final(foundation::configuration_site.REPERTOIRE_ORBEN), QStringLiteral("VVD"));
    sequences = Lit_sequences_fichier(platform::Chemin_sans_casse(vvd + QLatin1Char('/'), QStringLiteral("SP_SEQ.CL")));
    foundation::Ecrit_journal(QStringLiteral("Séquences lues dans le fichier..."));
    return sequences;
}

void Remplit_grille_envoi(foundation::Modele_grille& g, const std::vector<factories::Type_destination_sequence>& d) {
    g.Fixe_nb_colonnes(4);
    // One heading row plus one row a destination: none gives 2 rows, three give 4.
    g.Fixe_nb_lignes(std::max<int>(2, int(d.size()) + 1));
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(1);
    const int largeurs[] = {400, 1300, 5000, 800};
    const char* const titres[] = {"N°", "Séquence", "Destination", "Email"};
    for (int c = 0; c < 4; ++c) {
        g.Fixe_largeur_colonne(c, largeurs[c]);
        g.Fixe_texte(0, c, QString::fromUtf8(titres[c]));
    }
    g.Fixe_alignement_colonne(colonne_destination, Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 1; i < g.Nb_lignes(); ++i) {
        // False just for the blank row shown when there are no destinations, which keeps d[i - 1]
        // within bounds.
        const bool ligne = i <= int(d.size());
        g.Fixe_texte(i, 0, QString::number(i));
        g.Fixe_texte(i, colonne_sequence, ligne ? d[size_t(i - 1)].code_sequence : QString());
        g.Fixe_texte(i, colonne_destination, ligne ? d[size_t(i - 1)].destination : QString());
        g.Fixe_texte(i, colonne_email,
                     ligne ? (d[size_t(i - 1)].email ? QStringLiteral("OUI") : QStringLiteral("NON")) : QString());
    }
}

std::vector<factories::Type_destination_sequence> Destinations_grille(const foundation::Modele_grille& g) {
    std::vector<factories::Type_destination_sequence> d;
    // Blank rows come back too, with empty texts and email false, so the caller has to filter
    // them.
    for (int i = 1; i < g.Nb_lignes(); ++i)
        d.push_back({g.Texte(i, colonne_sequence), g.Texte(i, colonne_destination),
                     g.Texte(i, colonne_email) == QLatin1String("OUI")});
    return d;
}

QString Bascule_email(const QString& valeur) {
    return valeur == QLatin1String("OUI") ? QStringLiteral("NON") : QStringLiteral("OUI");
}

void Numerote_grille_envoi(foundation::Modele_grille& g) {
    for (int i = 1; i < g.Nb_lignes(); ++i) g.Fixe_texte(i, 0, QString::number(i));
}

void Supprime_ligne_envoi(foundation::Modele_grille& g, int ligne) {
    // Refuses the heading row and anything past the end.
    if (ligne < 1 || ligne >= g.Nb_lignes()) return;
    // The last data row is emptied from column 1 on and keeps its number, so the user still has a
    // row to type in.
    if (g.Nb_lignes() <= 2) {
        for (int c = 1; c < g.Nb_colonnes(); ++c) g.Fixe_texte(1, c, QString());
        return;
    }
    g.Supprime_ligne(ligne);
    Numerote_grille_envoi(g);
}

std::optional<QString> Verifie_grille_envoi(foundation::Modele_grille& g) {
    // This pass changes nothing, so a refusal leaves the grid exactly as the user typed it.
    for (int i = 1; i < g.Nb_lignes(); ++i)
        if (!g.Texte(i, colonne_sequence).isEmpty() && g.Texte(i, colonne_destination).isEmpty())
            return QStringLiteral("Destination manquante en ligne ") + QString::number(i) + QStringLiteral(" !");
    for (int i = 1; i < g.Nb_lignes(); ++i) {
        const QString destination = g.Texte(i, colonne_destination);
        if (!destination.isEmpty() && !destination.endsWith(QLatin1Char('/')))
            g.Fixe_texte(i, colonne_destination, destination + QLatin1Char('/'));
    }
    // Goes upwards because a removal moves the later rows up: going down would skip the row that
    // takes the removed one's place. A destination typed without a sequence is lost here.
    for (int i = g.Nb_lignes() - 1; i >= 1; --i)
        if (g.Texte(i, colonne_sequence).isEmpty()) Supprime_ligne_envoi(g, i);
    Numerote_grille_envoi(g);
    return std::nullopt;
}

}  // namespace label_delivery

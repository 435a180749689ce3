/*
 * Builds and writes the RM text of a raw material: a two-line header, then a block of fixed lines
 * followed by one line per nutrient slot. The extraction loads the raw material and hands it to
 * the writer, which builds the block and either starts a file with the header or appends the block
 * alone. Names, codes and the order of nutrients come from the shared correspondence tables, which
 * must be loaded beforehand.
 */
#include "formula/raw_materials/rm_file.h"

#include "factories/correspondence/correspondence_tables.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formula {
namespace {

// Day, the program's own (French) month abbreviation, two-digit year: never the system's locale.
QString Date_rm(const QDate& jour) { return platform::Format_date(jour, QStringLiteral("dd-mmm-yy")); }

// Thirteen characters and a comma, the same width as a value formatted in the block below.
const QString emplacement_vide = QStringLiteral("      0.00000,");

}  // namespace

QStringList Entete_rm(const QDateTime& moment) {
    return {QStringLiteral(" RM  ") + platform::Format_date(moment, QStringLiteral("hh:mm")),
            QStringLiteral(" ALL ") + Date_rm(moment.date())};
}

QStringList Bloc_matiere_premiere_rm(const Type_matiere_premiere& matiere, int32_t numero, const QDate& jour) {
    using namespace factories;
    const QString cle = QString::number(numero);
    // The factory's own label for the number wins; the description read from the base serves only
    // when the table gives none.
    QString nom = Renvoie_libelle_cor(cle, nb_table_cor_mp, table_cor_mp);
    if (nom.isEmpty()) nom = matiere.description;
    QStringList l;
    l << Renvoie_code_cor_inverse(cle, nb_table_cor_mp, table_cor_mp) + QLatin1Char(',') + nom;
    l << QStringLiteral("      0.000,0,") << QStringLiteral("      0.000,") << QStringLiteral("    0.000,")
      << QStringLiteral("    0.000,");
    l << QStringLiteral("    0.000,   0,") + Date_rm(jour) + QStringLiteral(",0");
    l << QStringLiteral("      0.000,     0.000,     0.000,     0.000,")
      << QStringLiteral("      0.000,     0.000,     0.000,     0.000,");
    l << QStringLiteral("  200,") << QStringLiteral("    100.00000,[VOLUME]");

    // The first row of the nutrient table is the volume, written above. Slots the table skips get
    // the zero value alone; the table's order is kept as it stands.
    int dernier = 1;
    // The row count is kept within the table's real size, so the loop cannot read past its end.
    const int nb = std::min<int>(nb_table_cor_nu, int(table_cor_nu.size()));
    for (int i = 1; i < nb; ++i) {
        const Type_ligne_cor& ligne = table_cor_nu[size_t(i)];
        const int emplacement = int(platform::Val(ligne.code_format));
        // After slot 1, a row for slot 4 first adds zero lines for slots 2 and 3.
        for (int e = dernier + 1; e < emplacement; ++e) l << emplacement_vide;
        dernier = emplacement;
        const QString libelle = Renvoie_libelle_cor(ligne.numero_orben, nb_table_cor_nu, table_cor_nu);
        const int32_t nutriment = int32_t(platform::Val(ligne.numero_orben));
        // A nutrient without an analysis keeps the zero value, but its label is still written
        // after it.
        QString valeur = emplacement_vide;
        for (int a = 1; a <= matiere.nb_analyses; ++a)
            if (matiere.analyses[size_t(a)].numero_nutriment == nutriment) {
                // Right-aligned on 13 characters: 12.5 becomes 12.50000 after five blanks, then
                // the comma.
                valeur =
                    foundation::Cadre_droite(
                        platform::Format_nombre(matiere.analyses[size_t(a)].valeur, QStringLiteral("0.00000")), 13) +
                    QLatin1Char(',');
                break;
            }
        l << valeur + libelle;
    }
    // Pads up to the last slot, so a table that ends early still gives a block of full length.
    for (int e = dernier + 1; e <= dernier_emplacement_rm; ++e) l << emplacement_vide;
    return l;
}

bool Ecrit_matiere_premiere_rm(const Type_matiere_premiere& matiere, const QString& chemin, bool ajout,
                               int32_t numero) {
    // Read once, so the header and the block carry the same date even around midnight.
    const QDateTime maintenant = platform::Maintenant();
    const QStringList bloc = Bloc_matiere_premiere_rm(matiere, numero, maintenant.date());
    const bool ecrit = ajout ? platform::Ajoute_lignes_windows(chemin, bloc)
                             : platform::Ecrit_fichier_windows(chemin, Entete_rm(maintenant) + bloc);
    if (!ecrit) {
        // An automatic transfer shows no message box, which would wait for an answer; the False
        // returned is then the only sign.
        if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE)
            platform::MsgBox(QStringLiteral("Impossible de créer le fichier '") + chemin +
                             QStringLiteral(",\nSoit le répertoire n'existe pas, soit le fichier existe et est "
                                            "utilisé.\nContrôlez cela et recommencez !"));
        return false;
    }
    return true;
}

bool Extrait_matiere_premiere_rm(int32_t numero, const QString& chemin, bool ajout) {
    // Nothing writes into RM.ERR: a send starts it empty, for the factory side that looks for it.
    const QString erreurs = platform::Avec_separateur_final(foundation::REP_TEMP) + QStringLiteral("RM.ERR");
    if (!ajout && !platform::Ecrit_fichier_windows(erreurs, {}))
        foundation::Ecrit_journal(QStringLiteral("Impossible de vider ") + erreurs + QStringLiteral(" : ") +
                                  platform::Erreur_ecriture());
    // A new record starts with no analyses: when they cannot be read, the load still answers True
    // and the block goes out with zero in each slot after the volume.
    Type_matiere_premiere matiere;
    if (!Lit_matiere_premiere(numero, matiere)) return false;
    // A file that cannot be written is said by the writer; the raw material is then not sent.
    return Ecrit_matiere_premiere_rm(matiere, chemin, ajout, numero);
}

}  // namespace formula

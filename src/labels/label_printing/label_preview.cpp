/*
 * Turns the lines of a label list into label records, then sends each record's text to the printer
 * or to a preview callback. A stored label can first be extended with the labels of its
 * supplemented formulas. Print and preview share one step that fetches a record's lines, from the
 * formulation system or from a label file, and a record that gives no line is passed over without
 * stopping the series. Printed labels share one document, ended once after the last of them, while
 * the preview series watches the shared flag abandon_impression.
 */
#include "labels/label_printing/label_preview.h"


#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/labels/stored_labels.h"
#include "labels/label_printing/label_printing.h"
#include "labels/print_state/print_state.h"
#include "labels/simplification/simplification.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"
#include "transfer/actions/transfer_actions.h"

namespace labels {
namespace {

// The stored label simplified without a file; false after a message when it gives no line. A
// supplemented label is read under its supplemented formula's code and name.
bool Lignes_etiquette_stockee(int32_t numero, const Supplementation_etiquette& suppl, Lignes_simplifiees& lignes) {
    // The supplementation code only decides whether the label is supplemented; what is used for
    // the reading is the code and name beside it.
    const bool supplementee = !suppl.code_suppl.isEmpty();
    QString code = supplementee ? suppl.code : QString();
    QString nom = supplementee ? suppl.nom : QString();
    int16_t version = 0;
    // The label's lines are taken from shared variables of the formula module, so they are copied
    // here before another reading can replace them.
    formula::Lit_etiquette_ORBEN(numero, &code, &version, &nom);
    Lignes_detaillees detail = formula::lignes_etiquette;
    int16_t nb = formula::nb_lignes_etiquette;
    lignes.clear();
    // Taken again from suppl, because code and nom were handed over by address and may no longer
    // hold the same texts.
    const QString code_suppl = supplementee ? suppl.code : QString();
    const QString nom_suppl = supplementee ? suppl.nom : QString();
    if (Simplifie_etiquette(detail, nb, lignes, QString(), 1, code_suppl, nom_suppl) > 0 && !lignes.empty())
        return true;
    platform::MsgBox(
        QStringLiteral("L'étiquette n° ") + QString::number(numero) + QStringLiteral(" n'a aucune ligne à imprimer !"),
        platform::Boutons::Ok, platform::Icone::Exclamation);
    return false;
}

}  // namespace

bool Termine_impression_etiquettes() {
    if (platform::Fin_document()) return true;
    platform::MsgBox(QStringLiteral("L'impression des étiquettes a échoué : ") + platform::Erreur_impression(),
                     platform::Boutons::Ok, platform::Icone::Exclamation);
    return false;
}

Impression_etiquette Impression_papier(int no_masque) {
    Impression_etiquette p;
    p.origine_x = p.origine_y = 3;
    p.code_usine = factories::CODE_USINE;
    p.no_masque = no_masque;
    return p;
}

std::vector<Etiquette_liste> Etiquettes_de_lignes(const QStringList& lignes, const QString& origine,
                                                  const QStringList& fichiers) {
    std::vector<Etiquette_liste> r;
    const bool stockees = origine == QLatin1String("ORBEN");
    for (qsizetype k = 0; k < lignes.size(); ++k) {
        const QString& ligne = lignes[k];
        Etiquette_liste e;
        e.stockee = stockees;
        if (stockees) {
            transfer::Info_etiquette info;
            transfer::Info_de_ligne_etiquette(ligne, origine, info);
            e.code = info.code;
            e.numero = int32_t(platform::Val(info.numero));
            e.formule = info.formule;
        } else {
            e.code = ligne.left(12).trimmed();
            // The line shows 12 characters of its file's name: its own file is the one it names.
            const QString fichier = fichiers.value(k);
            // value(k) is empty when fichiers is shorter than the list, as with the default
            // argument; e.fichier then stays empty and the file is looked for by its code.
            if (fichier.endsWith(QLatin1String(".LLB"), Qt::CaseInsensitive)) e.fichier = fichier;
        }
        // Lines without a code are dropped, so positions in the result need not match positions in
        // the list.
        if (!e.code.isEmpty()) r.push_back(std::move(e));
    }
    return r;
}

std::vector<Etiquette_liste> Etiquettes_supplementees(const Etiquette_liste& base) {
    std::vector<Etiquette_liste> r;
    if (!base.stockee || base.formule.isEmpty()) return r;
    // The formula's number is bound to the ? of the query. Without a result set, the loop and the
    // closing are both skipped and the list comes back empty.
    auto rangees = formula::Lit_formulation(
        QStringLiteral("Select * from ") + factories::table_form_suppl + QStringLiteral(" where Code_orben_base = ?"),
        {base.formule});
    for (; rangees && !rangees->Fin(); rangees->Suivant()) {
        const QString code_etiquette = formula::Texte(rangees->Valeur(QStringLiteral("CODE_ETIQUETTE"))).trimmed();
        // Only a label code that is a stored label's number can be read back.
        bool nombre = false;
        // An empty text or "12A" leaves nombre false, and 0 or a negative number is refused too;
        // "125" gives label 125.
        const int32_t numero = code_etiquette.toInt(&nombre);
        if (!nombre || numero <= 0) continue;
        // The copy keeps the base label's code, formula and stored mark; only the number and the
        // supplementation change.
        Etiquette_liste e = base;
        e.numero = numero;
        e.suppl = {formula::Texte(rangees->Valeur(QStringLiteral("CODE_SUPPLEMENTATION"))),
                   formula::Texte(rangees->Valeur(QStringLiteral("CODE_GESCOM"))),
                   formula::Texte(rangees->Valeur(QStringLiteral("NOM_FORMULE_SUPPLEMENTEE")))};
        r.push_back(std::move(e));
    }
    if (rangees) rangees->Ferme();
    return r;
}

bool Lignes_etiquette(const Etiquette_liste& etiquette, const QString& dossier, Lignes_simplifiees& lignes) {
    if (etiquette.stockee) return Lignes_etiquette_stockee(etiquette.numero, etiquette.suppl, lignes);
    if (!etiquette.fichier.isEmpty())
        return Lit_etiquette_simplifiee(platform::Avec_separateur_final(dossier) + etiquette.fichier, lignes) > 0;
    return Lit_etiquette_simplifiee(Chemin_fichier_llb(dossier, etiquette.code, QString()), lignes) > 0;
}

bool Imprime_etiquette_stockee(int32_t numero, const Supplementation_etiquette& suppl) {
    Lignes_simplifiees lignes;
    if (!Lignes_etiquette_stockee(numero, suppl, lignes)) return false;
    Imprime_etiquette_KELPO_simplifiee(lignes, Impression_papier(0));
    return Termine_impression_etiquettes();
}

int Imprime_etiquettes(const std::vector<Etiquette_liste>& etiquettes, const QString& dossier, int no_masque) {
    int imprimees = 0;
    for (const Etiquette_liste& e : etiquettes) {
        Lignes_simplifiees lignes;
        // Tested before a page is asked for, so a label without lines leaves no blank page: if the
        // first of three labels gives nothing, one new page is started, between the second and the
        // third.
        if (!Lignes_etiquette(e, dossier, lignes)) continue;
        if (imprimees > 0) platform::Nouvelle_page();
        Imprime_etiquette_KELPO_simplifiee(lignes, Impression_papier(no_masque));
        ++imprimees;
    }
    // With nothing printed the document is not ended and the result is 0. A failure at the end
    // also gives 0, whatever was counted.
    return imprimees > 0 && Termine_impression_etiquettes() ? imprimees : 0;
}

int Apercu_etiquettes(const std::vector<Etiquette_liste>& etiquettes, const QString& dossier, bool supplementees,
                      const Montre_apercu& montre, const Avance_apercu& avance) {
    // The progress callback may be empty, hence this wrapper; montre is called without a test and
    // must hold a function.
    const auto legende = [&avance](const QString& texte) {
        if (avance) avance(texte);
    };
    // Cleared first, or an earlier abandon would stop this series after its first label.
    abandon_impression = false;
    int montrees = 0;
    for (const Etiquette_liste& base : etiquettes) {
        legende(QStringLiteral("Aperçu étiquette ") + base.code);
        std::vector<Etiquette_liste> serie{base};
        if (supplementees) {
            std::vector<Etiquette_liste> autres = Etiquettes_supplementees(base);
            serie.insert(serie.end(), autres.begin(), autres.end());
        }
        for (const Etiquette_liste& e : serie) {
            Lignes_simplifiees lignes;
            if (!Lignes_etiquette(e, dossier, lignes)) continue;
            montre(lignes, e);
            ++montrees;
            // Read after the preview, so the label on which the user abandons still counts. This
            // break leaves only the label's own series; the caption is then hidden before the
            // second test ends the whole run.
            if (abandon_impression) break;
        }
        legende(QString());
        if (abandon_impression) break;
    }
    return montrees;
}

}  // namespace labels

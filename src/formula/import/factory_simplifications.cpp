/*
 * Rewrites a formula file in place to cut down its raw materials, in one of two ways. The first
 * filters the text blocks line by line and never builds a formula; the second loads the file into
 * the shared formules_lues, merges lines in copies of those formulas and writes the copies out
 * again. Both prepare the result in a second file of the same folder, then rename it over the
 * original, or delete the original when nothing is kept. Each code list is matched as exact text.
 */
#include "formula/import/factory_simplifications.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "factories/record/factory_record.h"
#include "formula/labels/stored_labels.h"
#include "formula/rje/rje_file.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formula {
using foundation::Ecrit_journal;

const QStringList& Codes_gardes_BRAVENNE() {
    static const QStringList codes = {QStringLiteral("219"), QStringLiteral("284"), QStringLiteral("228")};
    return codes;
}

// With the empty list of another site, Regroupe_mp_hors_liste finds no code to keep and merges all
// the lines of a formula into one.
QStringList Codes_hors_regroupement(const QString& site) {
    if (site == QLatin1String("20"))
        return {"192", "194", "197", "198", "203", "206", "207",  "208", "210",
                "211", "214", "218", "219", "222", "284", "8199", "6792"};
    if (site == QLatin1String("30")) return {"5481", "5482", "5504", "5469", "5531", "5246", "5500"};
    return {};
}

bool Simplifie_fichier_BRAVENNE(const QString& chemin) {
    Ecrit_journal(QStringLiteral("Simplification BRAVENNE du fichier ") + chemin);
    const QFileInfo info(chemin);
    // Only the name is put in capitals: the folders keep the case they have on this system.
    const QString nom_travail = info.fileName().toUpper().replace(QStringLiteral("TXT"), QStringLiteral("TMP"));
    // For example "Formules.txt" gives "FORMULES.TMP"; each "TXT" in the name is replaced, not
    // just the extension.
    if (nom_travail == info.fileName().toUpper()) {
        const QString texte = QStringLiteral("Le fichier ") + chemin +
                              QStringLiteral(" ne peut être simplifié : son nom ne contient pas TXT.");
        Ecrit_journal(texte);
        platform::MsgBox(texte);
        return false;
    }
    const auto lignes = platform::Lit_lignes_windows(chemin);
    if (!lignes) {
        Ecrit_journal(QStringLiteral("Fichier ") + chemin + QStringLiteral(" illisible"));
        return false;
    }
    const QString travail = info.dir().filePath(nom_travail);
    Ecrit_journal(QStringLiteral("... dans fichier ") + travail);

    QStringList gardees;
    const QChar tab(u'\t');
    qsizetype i = 0;
    while (i < lignes->size()) {
        const QString entete = lignes->at(i++);
        if (entete.trimmed().isEmpty() && i >= lignes->size()) break;  // the file's last line end
        // A header on the last line has no count: it is read as 0 and the block is dropped.
        const int nombre = i < lignes->size() ? int(platform::Val(lignes->at(i++))) : 0;
        QStringList bloc;
        // Rejected lines are consumed too, so that i stands on the next header afterwards; a count
        // larger than the lines left stops at the end of the file.
        for (int k = 0; k < nombre && i < lignes->size(); ++k) {
            const QString ligne = lignes->at(i++);
            QStringList champs;
            foundation::Decoupe_chaine(ligne, champs, QString(tab));
            // value() gives an empty string for a field that is absent, so a line too short to
            // hold a code is left out.
            if (!Codes_gardes_BRAVENNE().contains(champs.value(1).trimmed())) continue;
            const QString nom = champs.value(2);
            if (nom.contains(QLatin1Char('!')))
                bloc << champs.value(0) + tab + champs.value(1) + tab +
                            QString(nom).remove(QLatin1Char('!')).trimmed() + tab + champs.value(3);
            else
                bloc << ligne;
        }
        if (bloc.isEmpty()) continue;
        // The count is that of the kept lines: a block announcing 5 lines of which 2 are kept is
        // written with 2, otherwise a reader would take the next header for an ingredient.
        gardees << entete << platform::Str(qlonglong(bloc.size())) + QLatin1Char(' ') << bloc;
    }

    if (!platform::Ecrit_fichier_windows(travail, gardees)) {
        Ecrit_journal(QStringLiteral("Impossible d'écrire le fichier ") + travail);
        return false;
    }
    // The work file takes the file's place in one step (the file is never gone without its
    // replacement); with nothing kept, the file goes.
    if (!gardees.isEmpty()) {
        Ecrit_journal(QStringLiteral("Avant de copier le fichier ") + travail + QStringLiteral(" vers ") + chemin);
        if (platform::Renomme_fichier(travail, chemin)) return true;
    } else {
        Ecrit_journal(QStringLiteral("Avant d'effacer le fichier ") + chemin);
        if (platform::Efface_fichier(chemin) && platform::Efface_fichier(travail)) return true;
    }
    Ecrit_journal(QStringLiteral("Impossible de remplacer le fichier ") + chemin + QStringLiteral(" : ") +
                  platform::Erreur_ecriture());
    return false;
}

// The merged copies are not put back into formules_lues, which this function leaves loaded with
// the formulas as read from the file.
bool Regroupe_mp_hors_liste(const QString& chemin) {
    // An unreadable file would leave formules_lues as it was: nothing is rewritten then.
    if (!QFileInfo(chemin).isReadable()) {
        Ecrit_journal(QStringLiteral("Fichier ") + chemin + QStringLiteral(" illisible, pas de regroupement"));
        return false;
    }
    Decharge_fichier_rje(chemin);
    const QString site = factories::usine.CODE_USINE_ORBEN.trimmed();
    const QStringList gardes = Codes_hors_regroupement(site);
    const bool site_30 = platform::Val(factories::usine.CODE_USINE_ORBEN) == 30;

    std::vector<Type_formule> gardees;
    for (Type_formule& f : formules_lues) {
        // A formula skipped here is missing from the rewritten file.
        if (site_30 && Renvoie_sequence_formule(f) != QLatin1String("RV")) continue;
        // The copy keeps all the formula's other data; only its lines are emptied and rebuilt.
        Type_formule refaite = f;
        refaite.nb_lignes = 0;
        refaite.lignes = {};
        // Lines are numbered from 1, which leaves 0 free to mean none. The index stays right
        // because lines are only added at the end.
        int regroupement = 0;  // the rebuilt line "5999", none yet
        for (int i = 1; i <= f.nb_lignes; ++i) {
            const Type_ligne_mp& l = f.lignes[size_t(i)];
            if (gardes.contains(l.code_usine_mp)) {
                Ajoute_ligne(refaite, l);
            } else if (regroupement != 0) {
                refaite.lignes[size_t(regroupement)].pourcentage += l.pourcentage;
                refaite.lignes[size_t(regroupement)].quantite_batch += l.quantite_batch;
            } else {
                Type_ligne_mp r = l;
                r.code_usine_mp = code_regroupement;
                r.nom_mp = nom_regroupement;
                r.code_gestion_mp.clear();
                r.numero_mp = 0;
                Ajoute_ligne(refaite, r);
                regroupement = refaite.nb_lignes;
            }
        }
        gardees.push_back(std::move(refaite));
    }

    // Written beside the file, which it replaces only once whole: a failure leaves the file as it was.
    const QString provisoire = chemin + QStringLiteral(".REGROUPE");
    // The formulas are written one after another to this same path, so a leftover from an earlier
    // run must be gone first.
    if (!platform::Efface_fichier(provisoire)) return false;
    for (Type_formule& f : gardees)
        if (!Ecrit_formule_rje(f, provisoire, true, 0, 0, true)) {
            static_cast<void>(platform::Efface_fichier(provisoire));  // the failure is the answer
            return false;
        }
    // With no formula kept, the loop has written no provisional file to rename, so the original is
    // deleted instead.
    if (gardees.empty() ? !platform::Efface_fichier(chemin) : !platform::Renomme_fichier(provisoire, chemin)) {
        Ecrit_journal(QStringLiteral("Impossible de remplacer le fichier ") + chemin + QStringLiteral(" : ") +
                      platform::Erreur_ecriture());
        return false;
    }
    Ecrit_journal(QStringLiteral("Regroupement des matières hors liste : ") + QString::number(gardees.size()) +
                  QStringLiteral(" formule(s) dans ") + chemin);
    return true;
}

}  // namespace formula

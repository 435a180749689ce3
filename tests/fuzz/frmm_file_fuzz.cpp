// An FRMM production file as a factory drops it (Windows-1252): the first byte chooses the
// factory's settings (bit 0: factory codes, else management codes; bit 1: hundredths of tonnes),
// the rest is the file's bytes, read as the drop folder reads them (dropped_file.h). Besides what
// every production file keeps, a line read has exactly the layout's length (blanks after it aside)
// and a code no longer than its columns. The production file editor shows the same lines in its
// grid and writes back lines of the layout's length.
#include <algorithm>

#include "dropped_file.h"
#include "foundation/services/date_helpers.h"
#include "fuzz_support.h"
#include "production/file_editor/production_entry.h"
#include "production/text_files/production_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool code_usine = (data[0] & 1) != 0, en_tonnes = (data[0] & 2) != 0;
    const QByteArray octets(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QString nom = QStringLiteral("FABR01.DAT");
    const fuzz::Lecteur_lignes lecteur = [&](const QStringList& lignes) {
        return production::Lignes_frmm(lignes, code_usine, en_tonnes);
    };
    const fuzz::Depot_lu d = fuzz::Lit_comme_le_depot(octets, nom, lecteur, false, false);
    fuzz::Verifie_depot(octets, nom, lecteur, d, false, false);
    const int longueur = production::Disposition_frmm(code_usine).longueur();
    for (const production::Ligne_lue& l : d.lues) {
        if (!l.probleme.isEmpty()) continue;
        fuzz::Verifie(l.texte.trimmed().size() <= longueur && l.texte.size() >= longueur, "la longueur du format",
                      l.texte);
        fuzz::Verifie(l.code.size() <= (code_usine ? 4 : 6), "le code tient dans ses colonnes", l.texte);
    }

    // The editor opens the file's whole lines, as the drop folder reads them.
    const QStringList& lignes = d.entieres.lignes;
    foundation::Modele_grille grille;
    production::Prepare_grille_fichier(grille);
    production::Affiche_lignes_fichier(grille, lignes, code_usine);
    fuzz::Verifie(grille.Nb_lignes() - 1 <= std::max<qsizetype>(1, lignes.size()), "une rangée par ligne");
    // A save refuses a row without a real day before it writes anything: such rows never reach
    // the writer.
    for (int r = 1; r < grille.Nb_lignes(); ++r)
        if (!foundation::Lit_date_texte(grille.Texte(r, production::colonnes_fichier::date).trimmed()))
            grille.Fixe_texte(r, production::colonnes_fichier::code, QString());
    for (const QString& ligne : production::Lignes_fichier(grille, code_usine))
        fuzz::Verifie(ligne.size() == longueur, "la longueur du format", ligne);
    return 0;
}

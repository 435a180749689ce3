// An FRMM production file as a factory drops it (Windows-1252): the first byte chooses the
// factory's settings (bit 0: factory codes, else management codes; bit 1: hundredths of tonnes),
// the rest is the file. Every production read is a real day and a number of tonnes other than 0;
// its code is no longer than the columns hold; each line is read or told. The production file
// editor shows the same lines in its grid and writes back lines of the layout's length.
#include <algorithm>
#include <cmath>

#include "foundation/services/date_helpers.h"
#include "fuzz_support.h"
#include "platform/text/textfile.h"
#include "production/file_editor/production_entry.h"
#include "production/text_files/production_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool code_usine = (data[0] & 1) != 0, en_tonnes = (data[0] & 2) != 0;
    const QString texte =
        platform::Decode_windows(QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)));
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    const production::Lecture_fichier l =
        production::Lit_frmm(lignes, code_usine, en_tonnes, QStringLiteral("FABR.DAT"));
    fuzz::Verifie(qsizetype(l.productions.size()) + l.problemes.size() <= lignes.size(), "au plus une par ligne");
    for (const production::Production_fichier& p : l.productions) {
        fuzz::Verifie(p.date.isValid(), "un vrai jour", p.code);
        fuzz::Verifie(std::isfinite(p.tonnes) && p.tonnes != 0, "des tonnes", p.code);
        fuzz::Verifie(p.code.size() <= (code_usine ? 4 : 6), "le code tient dans ses colonnes", p.code);
    }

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
        fuzz::Verifie(ligne.size() == production::Disposition_frmm(code_usine).longueur(), "la longueur du format",
                      ligne);
    return 0;
}

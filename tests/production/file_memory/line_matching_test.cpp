// A file's lines matched against what is remembered of them, as factories rewrite their files: grown,
// sorted, a batch changed, a day rolled, held lines corrected, lines alike; and lines remembered before
// their content was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "production/file_memory/line_matching.h"

using namespace production;

namespace {

// A line in a case: its content (a letter: bytes of its batch's own, a batch number; a digit: bytes
// alike another batch's), its fields (product code and day), its tonnes; for a remembered line, its state ('I' posted, 'R' held, 'E' being posted; lower case: remembered before
// its content was, the content then ignored), its rank and its line number.
struct L {
    char contenu;
    const char* code;
    int jour;
    double tonnes;
    char etat = 'I';
    int rang = 0;
    int numero = 0;
};

Ligne_de_fichier Ligne(const L& l) {
    Ligne_de_fichier o;
    o.fichier = QStringLiteral("FABR.DAT");
    o.code = QString::fromLatin1(l.code);
    o.version = 2;
    o.jour = 20261200 + l.jour;
    o.tonnes = l.tonnes;
    o.rang = l.rang;
    o.numero = l.numero;
    if (QChar(QLatin1Char(l.etat)).isUpper()) o.contenu = QByteArray(1, l.contenu);
    o.distincte = !QChar(QLatin1Char(l.contenu)).isDigit();
    return o;
}

struct Attendu {
    Rapport_ligne rapport;
    int memorisee;  // -1: none
    int rang;
};

struct Cas {
    const char* nom;
    std::vector<L> memoire, lues;
    std::vector<Attendu> attendus;
    std::vector<bool> retrouvees;
    const char* ailleurs = "";  // the contents that stand in another file found in the same run
    bool douteux = false;       // the file may be another than the one remembered (pareilles_douteuses)
};

}  // namespace

TEST(Rapprochement, ParContenuPuisParChamps) {
    using R = Rapport_ligne;
    const std::vector<Cas> cas{
        {"fichier grandi",
         {{'a', "1234", 12, 4, 'I', 0, 1}, {'b', "1234", 12, 1, 'I', 1, 2}},
         {{'a', "1234", 12, 4}, {'b', "1234", 12, 1}, {'c', "1234", 12, 3}},
         {{R::Meme, 0, 0}, {R::Meme, 1, 1}, {R::Nouvelle, -1, 2}},
         {true, true}},
        {"lignes pareilles, une de plus",
         {{'a', "1234", 12, 1, 'I', 0, 1}, {'a', "1234", 12, 1, 'I', 1, 2}},
         {{'a', "1234", 12, 1}, {'a', "1234", 12, 1}, {'a', "1234", 12, 1}},
         {{R::Meme, 0, 0}, {R::Meme, 1, 1}, {R::Nouvelle, -1, 2}},
         {true, true}},
        {"lot inséré avant un lot intégré",
         {{'a', "1234", 12, 4, 'I', 0, 1}},
         {{'b', "1234", 12, 3}, {'a', "1234", 12, 4}},
         {{R::Nouvelle, -1, 1}, {R::Meme, 0, 0}},
         {true}},
        {"ligne intégrée réécrite autrement",
         {{'a', "1234", 12, 4, 'I', 0, 1}},
         {{'b', "1234", 12, 3.5}},
         {{R::Douteuse, 0, 1}},
         {false}},
        {"ligne retenue corrigée",
         {{'a', "1234", 12, 4, 'I', 0, 1}, {'h', "1234", 12, -4, 'R', 1, 2}},
         {{'a', "1234", 12, 4}, {'k', "1234", 12, 4}},
         {{R::Meme, 0, 0}, {R::Retenue_corrigee, 1, 1}},
         {true, true}},
        {"ligne interrompue changée",
         {{'e', "1234", 12, 2, 'E', 0, 1}},
         {{'f', "1234", 12, 2.5}},
         {{R::Douteuse, 0, 1}},
         {false}},
        {"jours glissants",
         {{'a', "1234", 8, 1, 'I', 0, 1}, {'b', "1234", 9, 2, 'I', 0, 2}},
         {{'b', "1234", 9, 2}, {'c', "1234", 10, 3}},
         {{R::Meme, 1, 0}, {R::Nouvelle, -1, 0}},
         {false, true}},
        {"autre produit, même jour",
         {{'a', "1234", 12, 4, 'I', 0, 1}},
         {{'b', "5678", 12, 4}},
         {{R::Nouvelle, -1, 0}},
         {false}},
        // Gone from the file and standing whole in another: moved there, no candidate.
        {"ligne intégrée partie dans un autre fichier",
         {{'a', "1234", 12, 4, 'I', 0, 1}},
         {{'b', "1234", 12, 3.5}},
         {{R::Nouvelle, -1, 1}},
         {false},
         "a"},
        {"ligne retenue partie dans un autre fichier",
         {{'a', "1234", 12, 4, 'I', 0, 1}, {'h', "1234", 12, -4, 'R', 1, 2}},
         {{'a', "1234", 12, 4}, {'k', "1234", 12, 4}},
         {{R::Meme, 0, 0}, {R::Nouvelle, -1, 2}},
         {true, false},
         "h"},
        {"ligne intégrée restée, une autre partie",
         {{'a', "1234", 12, 4, 'I', 0, 1}, {'b', "1234", 12, 4, 'I', 1, 2}},
         {{'a', "1234", 12, 4}, {'c', "1234", 12, 3}},
         {{R::Meme, 0, 0}, {R::Nouvelle, -1, 2}},
         {true, false},
         "ab"},
        // A file in doubt (a new file of that name, perhaps): a line alike another batch's may be the
        // line posted or another batch; one whose bytes are its batch's own is the line posted.
        {"fichier en doute, une ligne pareille et une ligne à elle",
         {{'1', "1234", 12, 4, 'I', 0, 1}, {'b', "1234", 12, 3, 'I', 1, 2}},
         {{'1', "1234", 12, 4}, {'b', "1234", 12, 3}, {'c', "1234", 12, 2.5}},
         {{R::Douteuse, 0, 2}, {R::Meme, 1, 1}, {R::Nouvelle, -1, 3}},
         {false, true},
         "",
         true},
        {"mémorisées avant leur contenu",
         {{'x', "1234", 12, 4, 'i', 0, 1}, {'x', "1234", 12, 1, 'i', 1, 2}},
         {{'p', "1234", 12, 4}, {'q', "1234", 12, 1.5}},
         {{R::Meme, 0, 0}, {R::Douteuse, 1, 2}},
         {true, false}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::vector<Ligne_memorisee> memoire;
        for (const L& l : c.memoire) {
            Ligne_memorisee m;
            m.ligne = Ligne(l);
            const char etat = QChar(QLatin1Char(l.etat)).toUpper().toLatin1();
            m.etat = etat == 'I' ? Etat_ligne::Integree : etat == 'E' ? Etat_ligne::En_cours : Etat_ligne::Retenue;
            m.tonnes_lues = l.tonnes;
            memoire.push_back(m);
        }
        std::vector<Ligne_de_fichier> lues;
        for (size_t i = 0; i < c.lues.size(); ++i) {
            L l = c.lues[i];
            l.etat = 'I';
            l.numero = int(i + 1);
            lues.push_back(Ligne(l));
        }
        const QByteArray ailleurs(c.ailleurs);
        const Rapprochement r = Rapproche(
            memoire, lues, [&](const Ligne_memorisee& m) { return ailleurs.contains(m.ligne.contenu); }, c.douteux);
        ASSERT_EQ(r.lues.size(), c.attendus.size());
        for (size_t i = 0; i < c.attendus.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(r.lues[i].rapport, c.attendus[i].rapport);
            EXPECT_EQ(r.lues[i].memorisee ? int(*r.lues[i].memorisee) : -1, c.attendus[i].memorisee);
            EXPECT_EQ(lues[i].rang, c.attendus[i].rang);
        }
        EXPECT_EQ(r.retrouvees, c.retrouvees);
    }
}

#pragma once
// A factory's file as read now, matched line by line against what the own database remembers of
// it (remembered_lines.h). A file a factory keeps is read again at every retrieval: grown, written
// again whole (its lines sorted, a batch inserted before others, a quantity corrected, a day
// rolled out), or the same. Its lines are told apart by their whole content, every column (the ones
// no format reads too, where many factories write a batch number or a time), never by their place
// nor by their fields alone: fixed batch sizes make lines of one formula, day and quantity common.
//   1. A line remembered before its content was: found by its fields and its rank among the file's
//      lines of those fields, counted in the file's order as it was then, when its tonnes are those
//      read (its content is then known).
//   2. A line of the same content as a line remembered is that line: the first read of a content
//      with the first remembered of it (in the order of their lines), and so on.
//   3. A line with the fields of a remaining line held back is that held line, corrected in its file.
//   4. A line with the code, version and day of a remaining line posted, or whose posting was cut
//      short, and another content is that line changed, or another batch of the same product, day
//      and version: nobody can tell, the user decides. A LIM line's formula is left out: it is what
//      its code is posted under, which the factory may correct.
//   5. The rest are new.
// Steps 3 and 4 leave out a line remembered that the file no longer holds and that came whole into
// another file found in the same retrieval (`ailleurs`, asked only of such a line): it moved there
// (a rotation, a file written again without the lines another took), and a line with its fields
// here is a batch of its own.
// A line remembered that no line read is (posted, held, cut short) is gone from the file as read.
// A line read that is no line remembered takes a rank of its fields that no line of the file has.
// `pareilles_douteuses`: the file may be another than the one remembered (a new file of that name,
// its lines alike the ones read); step 2 then takes a line alike another batch's (its `distincte`
// unset) that has the content of a line posted, or claimed by a posting cut short, for one that may be
// it (Douteuse), a line of its own; `retenues_douteuses` (the file of that name no longer holds lines
// posted of it: likely another file) a line held as well.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "production/file_memory/remembered_lines.h"
#include "production/retrieval/tonnage_lines.h"

namespace production {

enum class Rapport_ligne {
    Meme,              // the line remembered, as it was
    Retenue_corrigee,  // the line held back, corrected
    Douteuse,          // a line posted (or cut short), changed, or another batch
    Nouvelle,
};

struct Rapprochement {
    struct Lue {
        Rapport_ligne rapport = Rapport_ligne::Nouvelle;
        // The line remembered it is (Meme, Retenue_corrigee), or the one it may be (Douteuse).
        std::optional<size_t> memorisee;
    };
    std::vector<Lue> lues;         // by line read
    std::vector<bool> retrouvees;  // by line remembered: a line read is it (Meme, Retenue_corrigee)
    std::vector<bool> ailleurs;    // by line remembered: gone from the file, standing in another
};

// Matches `lues` (the lines of one file as read, in its order, with their fields, tonnes and
// content) against `memoire` (that file's lines as remembered), and gives each line read its rank:
// that of the line it is, or a new one.
Rapprochement Rapproche(const std::vector<Ligne_memorisee>& memoire, std::vector<Ligne_de_fichier>& lues,
                        const std::function<bool(const Ligne_memorisee&)>& ailleurs = {},
                        bool pareilles_douteuses = false, bool retenues_douteuses = false);

}  // namespace production

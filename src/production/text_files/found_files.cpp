/*
 * Ties the files found to what the memory holds of them, mainly through chains: a running
 * fingerprint taken after each line, so that one comparison tells whether a file begins with what
 * was read before. For a WUP file the chain starts from its day, so the day is settled before its
 * chain is taken. Fingerprints, days, chains and lines by day are worked out on demand and kept in
 * the file's record or in the Depot_trouve, which relies on the bytes staying unchanged meanwhile.
 */
#include "production/text_files/found_files.h"

#include "factories/record/factory_record.h"
#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/system/file_identity.h"
#include "platform/system/raw_file_names.h"
#include "platform/ui/messages.h"

namespace production::depot {

// The index holds positions in `fichiers`, so it must be rebuilt after rows are added, removed,
// reordered or renamed. Of two rows with one name, the first is found.
void Memoire_depot::Indexe() {
    par_nom.clear();
    for (size_t k = 0; k < fichiers.size(); ++k) par_nom.emplace(fichiers[k].nom, k);
}

Fichier_memorise* Memoire_depot::Memorise(const QString& nom) {
    const auto m = par_nom.find(nom);
    return m == par_nom.end() ? nullptr : &fichiers[m->second];
}

// Each row is looked up once by its old name, so a swap (A to B, B to A) comes out right. Waiting
// lines follow too, and the index is rebuilt because its keys are the old names.
void Memoire_depot::Suit_noms(const std::map<QString, QString>& noms) {
    for (Fichier_memorise& m : fichiers)
        if (const auto n = noms.find(m.nom); n != noms.end()) m.nom = n->second;
    for (Ligne_memorisee& l : a_revoir)
        if (const auto n = noms.find(l.ligne.fichier); n != noms.end()) l.ligne.fichier = n->second;
    Indexe();
}

// An empty answer means either no lines or a refused query; `registre` must be set before the
// call.
std::vector<Ligne_memorisee> Memoire_depot::Lignes_ou_rien(const QString& nom) {
    try {
        return registre->Lignes_du_fichier(nom);
    } catch (const platform::Erreur_base& erreur) {
        foundation::Journalise_erreur(erreur);
    }
    return {};
}

void Memoire_illisible(const platform::Erreur_base& e) {
    foundation::Journalise_erreur(e);
    platform::MsgBox(QStringLiteral("Ce qui a déjà été intégré des fichiers de l'usine ne peut être lu dans la base "
                                    "USINES (") +
                     Premiere_ligne(e.description) +
                     QStringLiteral(") : aucun fichier n'est lu et rien n'est intégré."));
}

const QByteArray& Empreinte(Fichier_depose& f) {
    if (f.empreinte.isEmpty()) f.empreinte = platform::Empreinte_sha256(f.octets);
    return f.empreinte;
}

bool Memes_octets(Fichier_depose& f, const Fichier_memorise* m) {
    // The sizes are compared first, so a file whose length has changed is never hashed here.
    return m && m->taille_totale == f.octets.size() && m->empreinte_totale == Empreinte(f);
}

QByteArray Graine_du(const Format_depot& format, const std::optional<QDate>& jour) {
    return format.wup && jour ? platform::Empreinte_sha256(jour->toString(Qt::ISODate).toLatin1()) : QByteArray();
}

std::vector<QByteArray> Chaines_lignes(const QStringList& lignes, QByteArray chaine) {
    std::vector<QByteArray> chaines;
    chaines.reserve(size_t(lignes.size()));
    for (const QString& ligne : lignes) chaines.push_back(chaine = Chaine_suivante(chaine, ligne));
    return chaines;
}

bool Continue_chaines(const std::vector<QByteArray>& chaines, const Fichier_memorise& m) {
    // With 3 lines remembered and 5 in the file, chaines[2] is compared; a file of 2 lines is
    // refused before the index is used.
    return m.nb_lignes > 0 && !m.chaine.isEmpty() && size_t(m.nb_lignes) <= chaines.size() &&
           chaines[size_t(m.nb_lignes - 1)] == m.chaine;
}

std::optional<QDate> Jour_wup(Depot_trouve& d, Fichier_depose& f) {
    if (f.jour_lu) return f.jour;
    // Marked before the work is done, so an unknown day is also kept and not sought again.
    f.jour_lu = true;
    const QString nom = platform::Nom_brut_decode(f.nom_brut);
    f.jour = Date_fichier_wup(nom, d.aujourdhui);
    const Fichier_memorise* m = d.memoire.Memorise(f.nom);
    if (!m) return f.jour;
    // A remembered day of 0 means none was kept; the day is then worked out from the name and the
    // file's remembered time.
    const std::optional<QDate> garde =
        m->jour != 0 ? std::optional<QDate>(Jour_date(m->jour)) : Jour_wup_d_avant(nom, m->date_fichier, d.aujourdhui);
    if (!garde || garde == f.jour) return f.jour;
    // Equal bytes settle it only when the day itself was kept. Otherwise the chain is taken again
    // from the candidate day: as that day is its seed, a match confirms both the lines and the day
    // they were read under.
    if ((m->jour != 0 && Memes_octets(f, m)) ||
        Continue_chaines(Chaines_lignes(Decoupe_lignes_entieres(f.octets, true).lignes, Graine_du(d.format, garde)),
                         *m))
        f.jour = garde;
    return f.jour;
}

QByteArray Graine(Depot_trouve& d, Fichier_depose& f) {
    return d.format.wup ? Graine_du(d.format, Jour_wup(d, f)) : QByteArray();
}

void Chaines_de(Depot_trouve& d, Fichier_depose& f, const Lignes_entieres& entieres) {
    f.chaines = Chaines_lignes(entieres.lignes, Graine(d, f));
    f.nb_lignes = int32_t(entieres.lignes.size());
}

// The file's chains must have been taken already. A row with 0 lines matches nothing, and a
// negative count marks one without a chain, compared by its first `taille` bytes.
bool Continue_de(const Fichier_depose& f, const Fichier_memorise& m) {
    if (m.nb_lignes > 0 && !m.chaine.isEmpty()) return Continue_chaines(f.chaines, m);
    // Remembered before its lines' chain was: by its first bytes.
    return m.nb_lignes < 0 && m.taille > 0 && m.taille <= f.octets.size() &&
           platform::Empreinte_sha256(f.octets.left(m.taille)) == m.empreinte;
}

Fichier_depose& Avec_chaines(Depot_trouve& d, Fichier_depose& f) {
    // Files are known here by their address, so `candidats` must not be reordered or reallocated
    // once a chain is taken. A second call leaves the chains as they stand.
    if (d.chaines_prises.insert(&f).second) Chaines_de(d, f, Decoupe_lignes_entieres(f.octets, true));
    return f;
}

std::vector<Ligne_lue> Lignes_du_format(const Format_depot& format, const QStringList& lignes, const QDate& jour) {
    // The day matters to the WUP reader alone; the FRMM and LIM readers are not given it.
    return format.frmm  ? Lignes_frmm(lignes, format.code_usine, format.en_tonnes)
           : format.lim ? Lignes_lim(lignes)
                        : Lignes_wup(lignes, jour);
}

Ligne_de_fichier Ligne_de(const QString& fichier, const Ligne_lue& lue, const QByteArray& contenu,
                          const QByteArray& gabarit, const QStringList& archives) {
    Ligne_de_fichier o;
    o.fichier = fichier;
    o.archives = archives;
    o.code = lue.code.trimmed();
    o.formule = lue.formule;
    o.version = lue.version;
    o.jour = Jour_entier(lue.date);
    o.tonnes = lue.tonnes;
    o.numero = lue.numero;
    o.contenu = contenu;
    o.gabarit = gabarit;
    return o;
}

std::vector<Ligne_de_fichier> Lignes_de(Depot_trouve& d, Fichier_depose& f) {
    std::vector<Ligne_de_fichier> lignes;
    const std::optional<QDate> jour = d.format.wup ? Jour_wup(d, f) : std::nullopt;
    // Without a day, a WUP file's lines could not be dated, so none are given.
    if (d.format.wup && !jour) return lignes;
    const Lignes_entieres entieres = Decoupe_lignes_entieres(f.octets, true);
    const std::vector<Ligne_lue> lues = Lignes_du_format(d.format, entieres.lignes, jour.value_or(QDate()));
    const QByteArray g = Graine(d, f);
    for (const Ligne_lue& lue : lues)
        if (lue.probleme.isEmpty()) {
            // Content and template are taken from the same split lines the reader was given, so
            // that `lue` refers to the right text.
            lignes.push_back(Ligne_de(f.nom, lue, Contenu_lu(d.format.wup, g, entieres.lignes, lue),
                                      Gabarit_lu(d.format, g, entieres.lignes, lue)));
            lignes.back().distincte = Distincte(d.format, lue);
        }
    return lignes;
}

const Jours_lignes* Jours_trouve(Depot_trouve& d, const QString& nom) {
    if (const auto j = d.jours_trouves.find(nom); j != d.jours_trouves.end()) return &j->second;
    for (Fichier_depose& f : d.candidats)
        if (f.nom == nom) {
            // A file without usable lines still gets an empty entry and is not read again, whereas
            // a name not found is searched for at each call. The pointer returned outlives later
            // insertions, as a std::map does not move its elements.
            auto& jours = d.jours_trouves[nom];
            for (const Ligne_de_fichier& l : Lignes_de(d, f)) jours[l.jour].insert(l.contenu);
            return &jours;
        }
    return nullptr;
}

}  // namespace production::depot

#pragma once
// The formula record: one version of one formula as the program carries it from the formulation
// base to the management systems and the factories. Records are plain values: copying one copies
// every field, texts and line arrays included.
//
// Lines and nutrients are numbered from 1 (element 0 is never a line), without gaps, up to
// `nb_lignes` and `nb_nutriments`; the arrays have room for 100 lines and 300 nutrients and a filler
// never puts more: Ajoute_ligne and Ajoute_nutriment refuse past the bound.
#include <QDateTime>
#include <QString>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace formula {

// An array of `taille` elements, every one a default element until written, that takes memory only
// for the blocks of `bloc` elements written so far: a formula of 12 lines does not carry room for
// 100. Blocks never move once made, so a reference to one element stays good while others are
// written, as in a plain array. Copies are deep; two arrays are equal when every element is.
template <typename T, size_t taille, size_t bloc>
class Tableau_par_blocs {
public:
    Tableau_par_blocs() = default;
    Tableau_par_blocs(const Tableau_par_blocs& autre) { Copie(autre); }
    Tableau_par_blocs(Tableau_par_blocs&&) noexcept = default;
    Tableau_par_blocs& operator=(const Tableau_par_blocs& autre) {
        if (this != &autre) Copie(autre);
        return *this;
    }
    Tableau_par_blocs& operator=(Tableau_par_blocs&&) noexcept = default;
    ~Tableau_par_blocs() = default;

    // Past the blocks written, a read gives the default element; a write makes the block.
    const T& operator[](size_t i) const {
        assert(i < taille);
        const Bloc* b = blocs_[i / bloc].get();
        return b ? (*b)[i % bloc] : Vide();
    }
    T& operator[](size_t i) {
        assert(i < taille);
        std::unique_ptr<Bloc>& b = blocs_[i / bloc];
        if (!b) [[unlikely]]
            b = std::make_unique<Bloc>();
        return (*b)[i % bloc];
    }

    // Every element back to the default one, the blocks kept for the next writes.
    void Remet_a_defaut() {
        // Moved in, not copied: a text's reset is then a swap, not a call for each of them.
        for (auto& b : blocs_)
            if (b)
                for (T& e : *b) e = T{};
    }

    friend bool operator==(const Tableau_par_blocs& a, const Tableau_par_blocs& b) {
        for (size_t k = 0; k < nb_blocs; ++k) {
            const Bloc* x = a.blocs_[k].get();
            const Bloc* y = b.blocs_[k].get();
            if (x == y) continue;
            for (size_t i = 0; i < bloc; ++i)
                if (!((x ? (*x)[i] : Vide()) == (y ? (*y)[i] : Vide()))) return false;
        }
        return true;
    }

private:
    using Bloc = std::array<T, bloc>;
    static constexpr size_t nb_blocs = (taille + bloc - 1) / bloc;

    static const T& Vide() {
        static const T vide{};
        return vide;
    }
    void Copie(const Tableau_par_blocs& autre) {
        for (size_t k = 0; k < nb_blocs; ++k) {
            const Bloc* source = autre.blocs_[k].get();
            if (!source)
                blocs_[k].reset();
            else if (blocs_[k])
                *blocs_[k] = *source;
            else
                blocs_[k] = std::make_unique<Bloc>(*source);
        }
    }

    std::array<std::unique_ptr<Bloc>, nb_blocs> blocs_{};
};

inline constexpr int nb_max_lignes = 100;
inline constexpr int nb_max_nutriments = 300;

// One ingredient line.
struct Type_ligne_mp {
    double pourcentage = 0;       // share in the formula, in percent
    int32_t numero_mp = 0;        // basis raw material (GS_NR_BASIS), or the added component
    int32_t numero_mp_ligne = 0;  // raw material as formulated (GS_NR)
    QString nom_mp{};
    double dosage_min = 0;  // minimum dosage divided by the batch size
    QString code_gestion_mp{};
    QString code_usine_mp{};
    QString code_mp_3{};
    QString code_mp_4{};
    double quantite_batch = 0;  // kilograms in one batch
    bool operator==(const Type_ligne_mp&) const = default;
};

// One nutrient value (also one analysis of a raw material).
struct Type_nutriment {
    int32_t numero_nutriment = 0;
    QString nom_nutriment{};
    double valeur = 0;
    bool operator==(const Type_nutriment&) const = default;
};

// The date the formulation base's missing dates read as.
QDateTime Date_absente();

struct Type_formule {
    int32_t numero = 0;
    QString nom{};
    QString nom_court{};
    int16_t indice_version = 0;
    QString systeme{};
    QString code_gestion{};
    QString code_usine{};
    QString code_usine_base{};
    QString code_supplementation{};
    QString code_compatibilite{};
    QString code_label{};
    QString nom_site_production{};
    QDateTime date_validation = Date_absente();
    QDateTime date_production = Date_absente();
    double prix_revient = 0;
    double prix_vente = 0;
    int16_t taille_batch = 0;
    int16_t nb_lignes = 0;
    // 101 = 6 x 17 - 1 and 301 = 7 x 43: a full formula wastes one element, blocks of 1.5 to 2.6 KB.
    Tableau_par_blocs<Type_ligne_mp, nb_max_lignes + 1, 17> lignes{};
    double total = 0;
    int16_t nb_nutriments = 0;
    Tableau_par_blocs<Type_nutriment, nb_max_nutriments + 1, 43> nutriments{};
    int32_t version_interne = 0;
    QString code_raison{};
    QString libelle_raison{};
    QString commentaire{};
    QString commentaire_2{};
    bool operator==(const Type_formule&) const = default;
};

// Makes the record a new one, as Type_formule{} would, keeping the room its lines and nutrients
// took: a file read again fills the same records.
void Remet_a_neuf(Type_formule& formule);

// Appends a line (numbered nb_lignes + 1). False, and the record unchanged, when it already holds
// 100 lines.
bool Ajoute_ligne(Type_formule& formule, const Type_ligne_mp& ligne);
// Appends a nutrient. False, and the record unchanged, when it already holds 300 nutrients.
bool Ajoute_nutriment(Type_formule& formule, const Type_nutriment& nutriment);
// The next line's or nutrient's place, counted in the record and left as it stands (the default
// one in a record just made new, Remet_a_neuf), for a reader that fills it where it is; null, and
// the record unchanged, when the record is full.
inline Type_ligne_mp* Nouvelle_ligne(Type_formule& formule) {
    return formule.nb_lignes < nb_max_lignes ? &formule.lignes[size_t(++formule.nb_lignes)] : nullptr;
}
inline Type_nutriment* Nouveau_nutriment(Type_formule& formule) {
    return formule.nb_nutriments < nb_max_nutriments ? &formule.nutriments[size_t(++formule.nb_nutriments)] : nullptr;
}

// Kilograms of a share of a batch, rounded half up to the hundredth.
double Quantite_batch(double pourcentage, int taille_batch);

// Brings a formula to 100 %: when `total` differs from 100, adds 100 - total to line `ligne`'s
// percentage and rounds its kilograms to the hundredth. `total` itself is left as it was. A line
// number outside 1..nb_lignes changes nothing.
void Reporte_reste_sur_ligne(Type_formule& formule, int ligne);

// A comment as the record carries it: each CR LF pair written as the eight characters "<CR><LF>".
QString Commentaire_sur_une_ligne(const QString& texte);

}  // namespace formula

#pragma once
// How an administrative code (SP.CODE_ADM of a formula, SY_GS.CODE_ADM of a raw material) is read:
// up to four fields separated by commas, the factory code, the management code, the compatibility
// (or third) code, and everything after the third comma. These rules need no base; the lookups of
// administrative_codes.h read the stored codes and apply them.
//
// The forms met in stored codes: F (factory and management code equal), "F," (no management code),
// ",G" (no factory code), "F,G", "F,,C" (management equal to factory), "F,G,C", "F,G,,L", "F,G,C,L".
#include <QString>

namespace formula {

// A code cut at its first three commas, each field as it stands.
struct Champs_code_administratif {
    int virgules = 0;  // commas in the code (0 to 3 counted; more stay in `reste`)
    QString champ_1;   // before the first comma (the whole code without one)
    QString champ_2;
    QString champ_3;
    QString reste;  // everything after the third comma
};
Champs_code_administratif Decoupe_code_administratif(const QString& code);

// The characters 0 to 9, A to Z, a to z and "," of a code, in order. `retires`, when given,
// receives the characters dropped (blank, dash, point, accented letter...), in order.
QString Nettoie_code_administratif(const QString& code, QString* retires = nullptr);
// The code a dropped character is shown by: its Windows code page number ("32" for a blank, "45"
// for a dash, "233" for é).
QString Code_caractere(QChar caractere);
// The cleaned code; each character dropped is shown in a message box of its own, holding its code
// (none in the unattended mode).
QString Nettoie_code_administratif_signale(const QString& code);

// The fields of a formula's code (an empty text when nothing applies):
// factory code: field 1 as it stands; an empty field 1 gives field 2, trimmed.
QString Code_usine_formule(const QString& code);
// management code: field 2 trimmed (the whole code, trimmed, without a comma); an empty field 2
// followed by a third field gives field 1 trimmed ("F,,C" gives F, "F," gives "").
QString Code_gestion_formule(const QString& code);
// compatibility code: field 3 as it stands ("" with fewer than two commas).
QString Code_compatibilite_formule(const QString& code);
// fourth code: everything after the third comma, trimmed ("F,G,C,L,X" gives "L,X").
QString Code_label_formule(const QString& code);

// A formula's code in its normalised form: the stored code trimmed and cut into F, G, C and the
// rest R; `code_cont` is the compatibility code kept apart (SP.CODE_CONT), which the code's own
// third field replaces whenever the code has two commas, even an empty one. F alone when G, C and R
// are all empty; else "F,G,C", then ",R" when R is not empty: "F,G" gives "F,G,", "F," gives "F".
QString Normalise_code_formule(const QString& code_adm, const QString& code_cont = QString());
// The normalised form of four parts, as above.
QString Assemble_code_formule(const QString& usine, const QString& gestion, const QString& compatibilite,
                              const QString& reste);

// The fields of a raw material's code as the lookups read them:
// factory code: field 1; a code that begins with a comma gives field 2.
QString Code_usine_mp(const QString& code);
// management code: field 2 (the whole code without a comma); no fallback.
QString Code_gestion_mp(const QString& code);

// The four codes of a raw material as its record holds them: the code trimmed; without a comma,
// the whole code is both the factory and the management code; otherwise field 1, field 2 (field 1
// when it is empty and a third field follows), field 3 and everything after the third comma, each
// trimmed.
struct Codes_matiere_premiere {
    QString usine;
    QString gestion;
    QString code_3;
    QString code_4;
    bool operator==(const Codes_matiere_premiere&) const = default;
};
Codes_matiere_premiere Decoupe_codes_matiere_premiere(const QString& code);

}  // namespace formula

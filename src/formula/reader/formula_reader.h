#pragma once
// The formula reader: one version of one formula from the formulation schema into a formula record,
// in the form the current factory is to receive it: header and codes, composition (stopping once
// past 100 %), the mineral components of a mineral order, nutrients, then the checks and questions
// and the rounding of the percentages to the factory's decimals.
//
// A read costs three statements (composition, header with its description and reason, nutrients;
// a supplementation or minerals add their own), never one per line or per nutrient.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "formula/record/formula_record.h"
#include "platform/system/program_state.h"

namespace formula {

// Set by the transfer command while it runs: only then are the management-code and description
// questions asked. `codes_mineraux_variant`: the codes of the minerals of the order being read (a
// code longer than six characters may be a formula). `lecture_sans_questions`: the formula is read
// for something other than a send (a batch's component consumption), see Lecture_sans_questions.
#define FORMULA_READER_VARIABLES(X)            \
    X(bool, transfert_en_cours, false)         \
    X(QStringList, codes_mineraux_variant, {}) \
    X(bool, lecture_sans_questions, false)
PIRANDEL_VARIABLES_PROGRAMME(FORMULA_READER_VARIABLES)

// While one lives, the formulas read are not being sent: the send's questions ("voulez-vous
// vraiment l'envoyer ?"...) are not asked (each is journaled, answered yes) and its warnings are
// journaled only. A posting rebuilding a batch's components has nobody to ask, and a No would only
// leave the batch without them.
class Lecture_sans_questions {
public:
    Lecture_sans_questions() : avant(lecture_sans_questions) { lecture_sans_questions = true; }
    ~Lecture_sans_questions() { lecture_sans_questions = avant; }
    Lecture_sans_questions(const Lecture_sans_questions&) = delete;
    Lecture_sans_questions& operator=(const Lecture_sans_questions&) = delete;

private:
    bool avant;
};

// What Lit_formule answers.
enum Resultat_lecture : int16_t {
    lecture_reussie = 0,
    formule_introuvable = 1,
    refus_question = 2,  // No to the LABEL, management-code or description question
    formule_sans_composition = 3,
    refus_total = 4,
    refus_codes = 5,
    formule_trop_grande = 6,  // more lines than the record holds: refused with a message
};

// Reads `numero` at `version` (internal, or displayed when `version_affichee` is set; on return the
// internal version read, and the flag set when the displayed number had to be used) into
// `formule`. `ordre` ends the composition's ORDER BY ("ST_PFO_GS.AANDEEL DESC" when empty).
// `controle`: check the formula (RJE.ERR) and ask about what is wrong. A supplementation code reads
// the supplemented formula of that base: its stored name and codes (manufacturing site), the
// supplementation's components added and their share deducted from the base by the factory's
// calculation mode (mode 2 records each line's share in VESTRIM_DEDUCTION), the medicated rules
// (rinse substitution, raw material "1208" at site 20), one line per raw material and the total
// closed; a factory whose formulas do not come from the formulation system reads the plain
// formula. `nb_mineraux` minerals are added to the
// composition; `doublons_mineraux` merges duplicates among them only, else among all lines;
// `nb_lignes_mineraux` receives the number of lines the minerals added.
int16_t Lit_formule(int32_t numero, int32_t& version, Type_formule& formule, const QString& ordre, bool controle,
                    const QString& code_supplementation, bool& version_affichee, int16_t nb_mineraux,
                    const QStringList& codes_mineraux, const QStringList& noms_mineraux,
                    const QList<double>& pourcentages_mineraux, const QStringList& formules_mineraux,
                    bool doublons_mineraux, int16_t& nb_lignes_mineraux);
int16_t Lit_formule(int32_t numero, int32_t& version, Type_formule& formule, const QString& ordre = QString(),
                    bool controle = false, const QString& code_supplementation = QString());

// Appends to REP_TEMP/RJE.ERR what is wrong with a formula: 1 when its total (as read) is not
// 100 % to three decimals, else 2 when a line has neither a management nor a factory code, else 0.
int16_t Controle_validite_formule(const Type_formule& formule, const QString& code_supplementation = QString());

// The error file of the work folder.
QString Chemin_rje_err();

}  // namespace formula

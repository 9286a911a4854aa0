/*
 * Builds each piece of text by hashing the caller's number and using the remainder as an index
 * into a fixed table. Nothing is kept between calls, so the same number gives the same text in
 * every run. Speech is put together from three separate picks, while names, narration and choices
 * take one entry whole.
 */
#include "dialogue.h"

#include <array>
#include <string_view>

namespace mv::fullgame {

namespace {

constexpr std::array<std::string_view, 8> kSpeakers = {
    "花子", "太郎", "先生", "ミカ", "佐藤", "美咲", "健一", "店長"};

constexpr std::array<std::string_view, 12> kOpenings = {
    "ねえ、", "あのね、", "そういえば、", "えっと……", "まさか、", "ほら、",
    "だから、", "本当に", "もしかして、", "たぶん", "やっぱり", "ちょっと待って、"};

constexpr std::array<std::string_view, 16> kMiddles = {
    "今日はいい天気ですね", "駅前の新しい喫茶店に行ってみようか",
    "昨日の約束、覚えてる", "あの本はもう読み終わったの",
    "明日の試験は九時からだよ", "雨が降りそうだから傘を持っていこう",
    "先生が職員室で呼んでいたよ", "夏休みには海へ行きたいな",
    "この町に来てもう三年になる", "あなたのことが心配なんです",
    "部活の後で少し話せるかな", "窓から見える桜がきれいだね",
    "夕飯はカレーにしようと思う", "それは私の勘違いだったみたい",
    "電車が遅れているらしいです", "忘れ物をしないように気をつけて"};

constexpr std::array<std::string_view, 4> kEndings = {"。", "？", "！", "……。"};

constexpr std::array<std::string_view, 14> kNarration = {
    "窓の外では、桜の花びらが静かに舞っていた。",
    "彼女は少しだけ笑って、手を振った。",
    "放課後の教室には、もう誰も残っていなかった。",
    "遠くで電車の走る音が聞こえる。",
    "僕はしばらく、その場から動けなかった。",
    "夕焼けが校舎の壁を赤く染めている。",
    "机の上には、読みかけの手紙が置いてあった。",
    "商店街はいつもより人が多く、にぎやかだった。",
    "時計の針は、もうすぐ七時を指そうとしていた。",
    "風が吹いて、カーテンが大きく揺れた。",
    "彼は何も言わずに、窓の外を見つめていた。",
    "雨の音だけが、部屋の中に響いていた。",
    "その日の空は、驚くほど青かった。",
    "階段を上る足音が、だんだん近づいてくる。"};

constexpr std::array<std::string_view, 8> kChoices = {
    "駅へ向かう", "家に帰る", "彼女を追いかける", "ここで待つ",
    "図書室へ行く", "屋上へ行く", "本当のことを話す", "黙っておく"};

// Neighbouring numbers pick unrelated entries.
uint32_t mixed(uint32_t n) {
  // Each step can be undone, so two numbers never mix to the same value; repeats come from the
  // remainder in pick. 0 stays 0 and picks a table's first entry.
  n ^= n >> 16;
  n *= 0x7feb352du;
  n ^= n >> 15;
  n *= 0x846ca68bu;
  return n ^ (n >> 16);
}

template <size_t N>
std::string_view pick(const std::array<std::string_view, N>& table, uint32_t n) {
  return table[mixed(n) % N];
}

}  // namespace

std::string speaker_name(uint32_t n) { return std::string(pick(kSpeakers, n)); }

std::string spoken_line(uint32_t n) {
  std::string line = "「";
  line += pick(kOpenings, n);
  // The offsets give each part its own hash. With one hash for all, openings and endings would be
  // tied: a remainder of 5 by 12 forces 1 by 4.
  line += pick(kMiddles, n + 1000003);
  line += pick(kEndings, n + 2000003);
  line += "」";
  return line;
}

std::string narration_line(uint32_t n) { return std::string(pick(kNarration, n)); }

std::string choice_text(uint32_t n) { return std::string(pick(kChoices, n)); }

}  // namespace mv::fullgame

// Pair symbols: each end point shows its pair's shape while the setting is on, and nothing else does.
#include "board_fixture.h"

namespace board_test {
namespace {

bool SymbolShown(const Cell* c) { return c->symbol && c->symbol->object()->activeSelf(); }

TEST_F(BoardTest, SymbolsMarkEndPointsByPairAndComeAndGoWithTheSetting) {
  Make("6::0,1,2,3,4,5;6,7,8,9,10,11;12,13,14,15,16,17");
  for (const Cell* c : board->cells) EXPECT_FALSE(SymbolShown(c)) << c->index;  // off by default

  board->SetShowSymbols(true);
  for (const Cell* c : board->cells) {
    const bool end = c->CellType() == Cell::Type::Point;
    EXPECT_EQ(SymbolShown(c), end) << c->index;
    if (end) {
      EXPECT_EQ(c->SymbolIndex(), c->Pair() - 1);
      EXPECT_EQ(c->symbol->texture, "Sprites/symbol_" + std::to_string(c->Pair() - 1));
    }
  }
  // Drawing a path over road cells never gives them a symbol.
  Play("press 0; drag 1; drag 2; end; release");
  for (int i : {1, 2}) EXPECT_FALSE(SymbolShown(board->cells[static_cast<size_t>(i)]));

  board->SetShowSymbols(false);
  for (const Cell* c : board->cells) EXPECT_FALSE(SymbolShown(c)) << c->index;
}

}  // namespace
}  // namespace board_test

// Seeds of the confirm dialog target: room rule records as a room sends
// them (tests/support/room_rule_record_writer.h): each choice in its list
// with and without the extra text's row and the caption, and indices a
// peer may send outside the lists.
#include "fuzz/seeds.h"
#include "tests/support/room_rule_record_writer.h"

OVN_FUZZ_SEEDS(confirm_dialog) {
  ovn::test::RoomRuleFields usual;
  usual.ruleName = u"Friendly match";
  usual.choice38 = 1;
  usual.choice39 = 0;
  ovn::test::RoomRuleFields extra = usual;
  extra.choice39 = 2;
  extra.extraText = u"Stage st201 only";
  extra.withCaption = true;
  extra.caption = u"Room 0007";
  ovn::test::RoomRuleFields outside;
  outside.choice38 = -1;
  outside.choice41 = 3;
  outside.choice42 = 0x7FFFFFFF;
  return {ovn::test::roomRuleRecordBytes(usual), ovn::test::roomRuleRecordBytes(extra),
          ovn::test::roomRuleRecordBytes(outside), ovn::test::roomRuleRecordBytes({})};
}

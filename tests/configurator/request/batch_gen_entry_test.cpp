/*
 * Pins down how a batch job finds its settings by name, derives its projection flag from them and
 * is emptied, and how a job list copies itself. Lookup ignores letter case and takes the earliest
 * match, and an index outside a job or a list gives null.
 */
#include "configurator/request/batch_gen_entry.h"

#include <gtest/gtest.h>

TEST(BatchGenEntry, FindsFirstSettingIgnoringCaseButNeverAnEmptyName) {
  BatchGenEntry job;
  job.AddParam(CVepParameter(L"", L"nameless"));
  job.AddParam(CVepParameter(L"TargetFile", L"first.dxf"));
  job.AddParam(CVepParameter(L"targetfile", L"second.dxf"));
  ASSERT_NE(job.FindParam(L"TARGETFILE"), nullptr);
  EXPECT_EQ(job.FindParam(L"TARGETFILE")->GetValue(), L"first.dxf");
  // The nameless setting is stored and counted, yet an empty search text does not match it.
  EXPECT_EQ(job.FindParam(L""), nullptr);
  EXPECT_EQ(job.FindParam(L"VIEW_DIRECTION"), nullptr);
  EXPECT_EQ(job.GetParamAt(job.GetParamCount()), nullptr);
  EXPECT_EQ(job.GetParamAt(-1), nullptr);
}

TEST(BatchGenEntry, ProjectionSetting) {
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
    bool projection;
  };
  // Values ignore case but are not trimmed: "True" counts, " 1" does not.
  for (const Case& c :
       {Case{L"Projection", L"YES", true}, Case{L"PROJECTION", L"1", true}, Case{L"projection", L"True", true},
        Case{L"PROJECTION", L"on", false}, Case{L"PROJECTION", L" 1", false}, Case{L"OTHER", L"1", false}}) {
    BatchGenEntry job;
    job.AddParam(CVepParameter(c.name, c.value));
    EXPECT_EQ(job.IsProjection(), c.projection) << c.name << "=" << c.value;
  }
}

TEST(BatchGenEntry, ClearLeavesAnEmptyJob) {
  BatchGenEntry job;
  job.SetDriver(L"DXF2D");
  job.SetResult(true);
  job.AddParam(CVepParameter(L"a", L"b"));
  job.Clear();
  EXPECT_EQ(job.GetDriver(), L"");
  EXPECT_EQ(job.GetParamCount(), 0);
  EXPECT_FALSE(job.GetResult());
}

TEST(BatchGenEntryList, CopiesAreIndependentAndSelfCopyKeepsJobs) {
  BatchGenEntryList list;
  BatchGenEntry job;
  job.SetDriver(L"STL");
  list.Append(job);
  job.SetDriver(L"DXF2D");
  list.Append(job);

  BatchGenEntryList copy;
  // This job must vanish: size 2 after the copy, not 3, shows that CopyFrom replaces the contents.
  copy.Append(BatchGenEntry());
  copy.CopyFrom(list);
  ASSERT_EQ(copy.size(), 2);
  copy.GetAt(0)->SetResult(true);
  EXPECT_FALSE(list.GetAt(0)->GetResult());
  EXPECT_EQ(copy.GetAt(1)->GetDriver(), L"DXF2D");
  EXPECT_EQ(copy.GetAt(2), nullptr);

  // Clearing the target before reading the source would lose both jobs here.
  list.CopyFrom(list);
  EXPECT_EQ(list.size(), 2);
}

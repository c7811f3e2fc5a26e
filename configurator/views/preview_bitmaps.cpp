/*
 * Ties the 3D view and zoom commands to stock art in two steps that meet in the picture numbers.
 * One function files wxWidgets art under those numbers in the resource module; the other gives the
 * frame a picture number for a command. Command 40002, for instance, has number 415, which is
 * filed with wxART_PLUS, so a number changed in one table has to change in the other.
 */
#include "configurator/views/preview_bitmaps.h"

#include <wx/artprov.h>

#include "configurator/services/ui/vep_resource_module.h"
#include "configurator/views/view_host.h"

void AddPreviewBitmaps(CVepResourceModule& module) {
  // The number identifies a picture, not the art name: 166 and 436 share wxART_LIST_VIEW.
  const std::pair<int, wxArtID> art[] = {{165, wxART_FIND},
                                         {166, wxART_LIST_VIEW},
                                         {406, wxART_GO_BACK},
                                         {407, wxART_GO_FORWARD},
                                         {408, wxART_GO_TO_PARENT},
                                         {409, wxART_GO_HOME},
                                         {410, wxART_GO_UP},
                                         {411, wxART_GO_DOWN},
                                         {412, wxART_REPORT_VIEW},
                                         {413, wxART_FIND_AND_REPLACE},
                                         {414, wxART_FULL_SCREEN},
                                         {415, wxART_PLUS},
                                         {416, wxART_MINUS},
                                         {426, wxART_PRINT},
                                         {427, wxART_EXECUTABLE_FILE},
                                         {428, wxART_FILE_SAVE},
                                         {429, wxART_GO_DIR_UP},
                                         {430, wxART_REDO},
                                         {431, wxART_FILE_SAVE_AS},
                                         {432, wxART_TIP},
                                         {435, wxART_COPY},
                                         {436, wxART_LIST_VIEW}};
  for (const auto& [id, name] : art) module.AddArt(id, name);
}

void RegisterPreviewCommandImages(CVepViewFrame& frame) {
  // Every picture number here, 406 to 416, also stands in the art table above. Commands 40005 to
  // 40008 get no picture from this table.
  const std::pair<int, int> images[] = {{40001, 414}, {40002, 415}, {40003, 416}, {40004, 413},
                                        {40009, 412}, {40010, 410}, {40011, 411}, {40012, 407},
                                        {40013, 406}, {40014, 408}, {40015, 409}};
  for (const auto& [command, bitmap] : images) frame.SetCommandImage(command, bitmap);
}

// The kernel library's C exports as function-pointer types: the binding looks each export up by name
// with dlsym and calls it through the type named <export>_fn; the library defines the functions with
// exactly these signatures.
//
// Value conventions across the boundary:
// - assembly, product, transformation and preview handles are int32_t;
// - scenes are the address of a qnGeomScene as intptr_t (0: none), library-owned or caller-owned as each
//   function says; question lists and export options pass as pointers to the shared classes;
// - bools are ints 0 or 1 (16-bit where the callers widen to 16 bits);
// - results are int; the binding reads their low bits (greater than zero, non-zero or low byte);
// - texts are UTF-16 (const char16_t*), language and country codes narrow (const char*).
#pragma once

#include <cstdint>

// Gives every library function a pointer type and lists all the names once in a macro, so that a
// table of look-ups can be generated rather than typed. For an entry such as qnApiAssembly_Create,
// the same token yields the text to look up and, with _fn appended, the type for the address
// found. Exports with equal signatures share one type by alias, as the preview commands do, so
// changing such a base type changes all its aliases. Adding an export takes a definition, a type
// here and a line in QN_API_EXPORTS. Handles come from the Create, Clone and Add calls and are
// passed back to the others.
class qnQuestAnswList;
namespace qnlab {
// A forward declaration is enough because only pointers to the class appear in the signatures,
// which keeps the kernel headers out of every file that includes this one. The namespace is part
// of the type: declared globally, like qnQuestAnswList above, it would be a different class and
// the pointer type would no longer match the definition of qnApiTools_Create_File_ExpOpts. Code
// that reads or sets options through the pointer must include the full class itself.
class qnExportOptions;
}  // namespace qnlab

extern "C" {

// Tools
using qnApiTools_Create_File_XmlOpts_fn = int (*)(std::intptr_t scene, const char16_t* options_file);
using qnApiTools_SetApiLanguage_fn = int (*)(const char* language, const char* country);
using qnApiTools_Create_File_ExpOpts_fn = int (*)(std::intptr_t scene, qnlab::qnExportOptions* options,
                                                  const char16_t* target);
using qnApiTools_GetScene_PHL_StandardView2_fn = int (*)(std::intptr_t target_scene, std::intptr_t source_scene,
                                                         std::int32_t view, int hidden_lines, std::int32_t flag);
// Arrays of 16 entries; a view of -1 marks an empty entry (its target is null).
using qnApiTools_GetScenes_PHL_StandardViews2_fn = int (*)(std::intptr_t source_scene, const std::int16_t* views,
                                                           const std::int16_t* hidden_lines, const std::int16_t* flags,
                                                           const std::intptr_t* target_scenes);

// Assembly
using qnApiAssembly_Create_fn = std::int32_t (*)();
using qnApiAssembly_Clone_fn = std::int32_t (*)(std::int32_t assembly);
using qnApiAssembly_Destroy_fn = int (*)(std::int32_t assembly);
using qnApiAssembly_Clear_fn = int (*)(std::int32_t assembly);
using qnApiAssembly_SetLanguage_fn = int (*)(std::int32_t assembly, const char* language, const char* country);
using qnApiAssembly_AddProduct_fn = std::int32_t (*)(std::int32_t assembly, const char16_t* model_file,
                                                     const char16_t* selection);
using qnApiAssembly_AddProduct_selection_unordered_fn = qnApiAssembly_AddProduct_fn;
using qnApiAssembly_AddLibraryProduct_fn = std::int32_t (*)(std::int32_t assembly, const char16_t* library_file,
                                                            const char16_t* product_name, const char16_t* selection);
using qnApiAssembly_AddLibraryProduct_selection_unordered_fn = qnApiAssembly_AddLibraryProduct_fn;
using qnApiAssembly_ProductAssignTransformation_fn = int (*)(std::int32_t assembly, std::int32_t product,
                                                             std::int32_t transformation);
using qnApiAssembly_GetScene_fn = std::intptr_t (*)(std::int32_t assembly);
using qnApiAssembly_GetScene_PHL_StandardView_fn = std::intptr_t (*)(std::int32_t assembly, std::int32_t view,
                                                                     int hidden_lines);
using qnApiAssembly_GetScene_PHL_StandardView2_fn = std::intptr_t (*)(std::int32_t assembly, std::int32_t view,
                                                                      int hidden_lines, std::int32_t flag);
// matrix: 16 doubles, row-major world-to-view rotation.
using qnApiAssembly_GetScene_PHL_NonStandardView2_fn = std::intptr_t (*)(std::int32_t assembly, const double* matrix,
                                                                         int hidden_lines, std::int32_t flag);
using qnApiAssembly_GetQuestAnswList_fn = qnQuestAnswList* (*)(std::int32_t assembly);
using qnApiAssembly_SetQuestAnswList_fn = int (*)(std::int32_t assembly, const qnQuestAnswList* list);
using qnApiAssembly_GetAnswers_fn = int (*)(std::int32_t assembly, char16_t* buffer, std::int32_t capacity);
using qnApiAssembly_SetAnswers_fn = int (*)(std::int32_t assembly_or_product, const char16_t* answers);
using qnApiAssembly_SetAnswerAt_fn = int (*)(std::int32_t assembly, std::int32_t index, const char16_t* answer);
using qnApiAssembly_SaveAs_fn = int (*)(std::int32_t assembly, const char16_t* file);

// AssemblyTransformation (angles in degrees)
using qnApiAssemblyTransformation_Create_fn = std::int32_t (*)(std::int32_t assembly);
using qnApiAssemblyTransformation_AddScaling_fn = int (*)(std::int32_t assembly, std::int32_t transformation,
                                                          double factor);
using qnApiAssemblyTransformation_AddRotationAroundXAxis_fn = int (*)(std::int32_t assembly,
                                                                      std::int32_t transformation, double angle);
using qnApiAssemblyTransformation_AddRotationAroundYAxis_fn = qnApiAssemblyTransformation_AddRotationAroundXAxis_fn;
using qnApiAssemblyTransformation_AddRotationAroundZAxis_fn = qnApiAssemblyTransformation_AddRotationAroundXAxis_fn;
using qnApiAssemblyTransformation_AddTranslation_fn = int (*)(std::int32_t assembly, std::int32_t transformation,
                                                              double x, double y, double z);

// PreView2D (parent: an opaque wxWindow*; the handle is the preview window's id)
using qnApiPreView2D_Create2_fn = std::int32_t (*)(std::intptr_t parent, std::int32_t x, std::int32_t y,
                                                   std::int32_t width, std::int32_t height, std::int32_t reserved);
using qnApiPreView2D_Command_fn = int (*)(std::int32_t preview);
using qnApiPreView2D_Zoom_Window_fn = qnApiPreView2D_Command_fn;
using qnApiPreView2D_Zoom_Pan_fn = qnApiPreView2D_Command_fn;
using qnApiPreView2D_Zoom_All_fn = qnApiPreView2D_Command_fn;
using qnApiPreView2D_Zoom_In_fn = qnApiPreView2D_Command_fn;
using qnApiPreView2D_Zoom_Out_fn = qnApiPreView2D_Command_fn;
// color: a COLORREF, 0x00BBGGRR.
using qnApiPreView2D_Background_Color_fn = int (*)(std::int32_t preview, std::uint32_t color);
using qnApiPreView2D_SetScene2_fn = int (*)(std::int32_t preview, std::intptr_t scene, int zoom_all, int reserved);
using qnApiPreView2D_Set_Menu_Command_Caption_fn = int (*)(std::int32_t command, const char16_t* caption);
using qnApiPreView2D_Get_Menu_Command_Status_fn = int (*)(std::int32_t preview, std::int32_t command);
using qnApiPreView2D_Call_Menu_Command_fn = int (*)(std::int32_t preview, std::int32_t command);

// PreView3D
using qnApiPreView3D_Create_fn = std::int32_t (*)(std::intptr_t parent, std::int32_t x, std::int32_t y,
                                                  std::int32_t width, std::int32_t height);
using qnApiPreView3D_Command_fn = int (*)(std::int32_t preview);
using qnApiPreView3D_Destroy_fn = qnApiPreView3D_Command_fn;
using qnApiPreView3D_View_Iso_fn = qnApiPreView3D_Command_fn;
using qnApiPreView3D_View_Top_fn = qnApiPreView3D_Command_fn;
using qnApiPreView3D_View_Front_fn = qnApiPreView3D_Command_fn;
using qnApiPreView3D_View_Right_fn = qnApiPreView3D_Command_fn;
using qnApiPreView3D_View_Bottom_fn = qnApiPreView3D_Command_fn;
using qnApiPreView3D_View_Back_fn = qnApiPreView3D_Command_fn;
using qnApiPreView3D_View_Left_fn = qnApiPreView3D_Command_fn;
using qnApiPreView3D_Zoom_Window_fn = qnApiPreView3D_Command_fn;
using qnApiPreView3D_Zoom_Pan_fn = qnApiPreView3D_Command_fn;
using qnApiPreView3D_Zoom_All_fn = qnApiPreView3D_Command_fn;
using qnApiPreView3D_Zoom_In_fn = qnApiPreView3D_Command_fn;
using qnApiPreView3D_Zoom_Out_fn = qnApiPreView3D_Command_fn;
// view: standard view number out (0: none of them); matrix: 16 doubles out, row-major.
using qnApiPreView3D_View_GetRotation_fn = int (*)(std::int32_t preview, std::int32_t* view, double* matrix);
using qnApiPreView3D_SetScene_fn = int (*)(std::int32_t preview, std::intptr_t scene);
using qnApiPreView3D_Set_Show_Coordinate_Axes_fn = int (*)(std::int32_t preview, int show);
using qnApiPreView3D_Background_Colors_fn = int (*)(std::int32_t preview, std::uint32_t first, std::uint32_t second);
using qnApiPreView3D_Set_Menu_Command_Caption_fn = int (*)(std::int32_t command, const char16_t* caption);
using qnApiPreView3D_Get_Menu_Command_Status_fn = int (*)(std::int32_t preview, std::int32_t command);
using qnApiPreView3D_Call_Menu_Command_fn = int (*)(std::int32_t preview, std::int32_t command);

// Exports
using qnApiExports_GetNaming_fn = int (*)(std::int32_t index, char16_t* buffer, std::int32_t capacity);
using qnApiExports_GetIsExisting_fn = int (*)(const char16_t* format);
using qnApiExports_GetIs3D_fn = qnApiExports_GetIsExisting_fn;
using qnApiExports_GetIs2D_fn = qnApiExports_GetIsExisting_fn;
using qnApiExports_GetHasOptions_fn = qnApiExports_GetIsExisting_fn;
using qnApiExports_ShowOptions2_fn = int (*)(const char16_t* format, std::intptr_t scene, std::int16_t flag);
using qnApiExports_DoExport2_fn = int (*)(const char16_t* format, std::intptr_t scene, std::int32_t reserved);
using qnApiExports_SetValue_fn = int (*)(const char16_t* format, const char16_t* key, const char16_t* value);
using qnApiExports_GetValue_fn = const char16_t* (*)(const char16_t* format, const char16_t* key);
using qnApiExports_WriteOptions_fn = int (*)(const char16_t* format, const char16_t* options_file, int with_defaults);
using qnApiExports_SetHideInternalFormats_fn = int (*)(std::int16_t hide);
using qnApiExports_WriteDirect2_fn = int (*)(std::intptr_t scene, const char16_t* options_file, const char16_t* target);

}  // extern "C"

// Every export by name, for tables of look-ups: QN_API_EXPORT(name) once each.
#define QN_API_EXPORTS(QN_API_EXPORT)                                \
  QN_API_EXPORT(qnApiTools_Create_File_XmlOpts)                      \
  QN_API_EXPORT(qnApiTools_SetApiLanguage)                           \
  QN_API_EXPORT(qnApiTools_Create_File_ExpOpts)                      \
  QN_API_EXPORT(qnApiTools_GetScene_PHL_StandardView2)               \
  QN_API_EXPORT(qnApiTools_GetScenes_PHL_StandardViews2)             \
  QN_API_EXPORT(qnApiAssembly_Create)                                \
  QN_API_EXPORT(qnApiAssembly_Clone)                                 \
  QN_API_EXPORT(qnApiAssembly_Destroy)                               \
  QN_API_EXPORT(qnApiAssembly_Clear)                                 \
  QN_API_EXPORT(qnApiAssembly_SetLanguage)                           \
  QN_API_EXPORT(qnApiAssembly_AddProduct)                            \
  QN_API_EXPORT(qnApiAssembly_AddProduct_selection_unordered)        \
  QN_API_EXPORT(qnApiAssembly_AddLibraryProduct)                     \
  QN_API_EXPORT(qnApiAssembly_AddLibraryProduct_selection_unordered) \
  QN_API_EXPORT(qnApiAssembly_ProductAssignTransformation)           \
  QN_API_EXPORT(qnApiAssembly_GetScene)                              \
  QN_API_EXPORT(qnApiAssembly_GetScene_PHL_StandardView)             \
  QN_API_EXPORT(qnApiAssembly_GetScene_PHL_StandardView2)            \
  QN_API_EXPORT(qnApiAssembly_GetScene_PHL_NonStandardView2)         \
  QN_API_EXPORT(qnApiAssembly_GetQuestAnswList)                      \
  QN_API_EXPORT(qnApiAssembly_SetQuestAnswList)                      \
  QN_API_EXPORT(qnApiAssembly_GetAnswers)                            \
  QN_API_EXPORT(qnApiAssembly_SetAnswers)                            \
  QN_API_EXPORT(qnApiAssembly_SetAnswerAt)                           \
  QN_API_EXPORT(qnApiAssembly_SaveAs)                                \
  QN_API_EXPORT(qnApiAssemblyTransformation_Create)                  \
  QN_API_EXPORT(qnApiAssemblyTransformation_AddScaling)              \
  QN_API_EXPORT(qnApiAssemblyTransformation_AddRotationAroundXAxis)  \
  QN_API_EXPORT(qnApiAssemblyTransformation_AddRotationAroundYAxis)  \
  QN_API_EXPORT(qnApiAssemblyTransformation_AddRotationAroundZAxis)  \
  QN_API_EXPORT(qnApiAssemblyTransformation_AddTranslation)          \
  QN_API_EXPORT(qnApiPreView2D_Create2)                              \
  QN_API_EXPORT(qnApiPreView2D_Zoom_Window)                          \
  QN_API_EXPORT(qnApiPreView2D_Zoom_Pan)                             \
  QN_API_EXPORT(qnApiPreView2D_Zoom_All)                             \
  QN_API_EXPORT(qnApiPreView2D_Zoom_In)                              \
  QN_API_EXPORT(qnApiPreView2D_Zoom_Out)                             \
  QN_API_EXPORT(qnApiPreView2D_Background_Color)                     \
  QN_API_EXPORT(qnApiPreView2D_SetScene2)                            \
  QN_API_EXPORT(qnApiPreView2D_Set_Menu_Command_Caption)             \
  QN_API_EXPORT(qnApiPreView2D_Get_Menu_Command_Status)              \
  QN_API_EXPORT(qnApiPreView2D_Call_Menu_Command)                    \
  QN_API_EXPORT(qnApiPreView3D_Create)                               \
  QN_API_EXPORT(qnApiPreView3D_Destroy)                              \
  QN_API_EXPORT(qnApiPreView3D_View_Iso)                             \
  QN_API_EXPORT(qnApiPreView3D_View_Top)                             \
  QN_API_EXPORT(qnApiPreView3D_View_Front)                           \
  QN_API_EXPORT(qnApiPreView3D_View_Right)                           \
  QN_API_EXPORT(qnApiPreView3D_View_Bottom)                          \
  QN_API_EXPORT(qnApiPreView3D_View_Back)                            \
  QN_API_EXPORT(qnApiPreView3D_View_Left)                            \
  QN_API_EXPORT(qnApiPreView3D_View_GetRotation)                     \
  QN_API_EXPORT(qnApiPreView3D_Zoom_Window)                          \
  QN_API_EXPORT(qnApiPreView3D_Zoom_Pan)                             \
  QN_API_EXPORT(qnApiPreView3D_Zoom_All)                             \
  QN_API_EXPORT(qnApiPreView3D_Zoom_In)                              \
  QN_API_EXPORT(qnApiPreView3D_Zoom_Out)                             \
  QN_API_EXPORT(qnApiPreView3D_SetScene)                             \
  QN_API_EXPORT(qnApiPreView3D_Set_Show_Coordinate_Axes)             \
  QN_API_EXPORT(qnApiPreView3D_Background_Colors)                    \
  QN_API_EXPORT(qnApiPreView3D_Set_Menu_Command_Caption)             \
  QN_API_EXPORT(qnApiPreView3D_Get_Menu_Command_Status)              \
  QN_API_EXPORT(qnApiPreView3D_Call_Menu_Command)                    \
  QN_API_EXPORT(qnApiExports_GetNaming)                              \
  QN_API_EXPORT(qnApiExports_GetIsExisting)                          \
  QN_API_EXPORT(qnApiExports_GetIs3D)                                \
  QN_API_EXPORT(qnApiExports_GetIs2D)                                \
  QN_API_EXPORT(qnApiExports_GetHasOptions)                          \
  QN_API_EXPORT(qnApiExports_ShowOptions2)                           \
  QN_API_EXPORT(qnApiExports_DoExport2)                              \
  QN_API_EXPORT(qnApiExports_SetValue)                               \
  QN_API_EXPORT(qnApiExports_GetValue)                               \
  QN_API_EXPORT(qnApiExports_WriteOptions)                           \
  QN_API_EXPORT(qnApiExports_SetHideInternalFormats)                 \
  QN_API_EXPORT(qnApiExports_WriteDirect2)

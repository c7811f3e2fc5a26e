// The binding of the kernel library libqnApi.so: where the file is, loading and releasing it, and one
// member per library function. Every member loads the library when it is not loaded yet, looks its
// export up by name at that moment, and gives the function's documented failure value when the library
// or the export is missing; the next call tries again.
//
// Texts cross the boundary here: application wide texts (wchar_t) become the library's UTF-16 texts and
// back, in this one place. Scenes and preview parents pass as pointer-sized integers.
#pragma once

#include <cstdint>
#include <string>

class qnQuestAnswList;
namespace qnlab {
class qnExportOptions;
}  // namespace qnlab

namespace qnlab {

class qnApi {
 public:
  // The library's file name below a folder, and the names of the variants that may already be loaded in
  // the process, in the order they are preferred.
  static constexpr const wchar_t* kLibraryName = L"libqnApi.so";
  static constexpr const wchar_t* kVariantNames[4] = {L"libqnApi_vc2005.so", L"libqnApi.so", L"libqnApiD_vc2005.so",
                                                      L"libqnApiD.so"};

  // Chooses the path (SetDllPath); loads nothing.
  explicit qnApi(const wchar_t* dllPath = nullptr);
  virtual ~qnApi();
  qnApi(const qnApi&) = delete;
  qnApi& operator=(const qnApi&) = delete;

  // A non-empty argument is the library file itself. Otherwise QNLAB_API_ROOT_PATH followed directly by
  // the file name (the value is meant to end in "/"), when the value is an absolute path; otherwise the
  // running program's folder, "/" and the file name. Always true.
  bool SetDllPath(const wchar_t* dllPath);
  const std::wstring& GetDllPath() const { return DllPath; }
  // Why the last load failed (the loader's text); empty after a load that worked.
  const std::string& GetLoadError() const { return LoadError; }

  // True when the library is held, else the result of Load.
  bool EnsureLoaded();
  // Loads an already loaded variant, else the chosen path; false at once when a module is already held.
  // Only absolute paths are loaded, never a name the system would search for.
  bool Load();
  // The file of the first variant loaded in the process, by the base names of its loaded objects; empty
  // when none is. True when one was found.
  static bool PreferLoadedVariant(std::wstring& variant);
  // EnsureLoaded, then the export's address; null without a module, for a null or empty name and for a
  // missing export.
  void* GetFunction(const char* name);
  // Releases the module when this object loaded it; false when no module was held.
  bool Unload();
  bool UnloadAndReport();
  bool IsLoaded() const { return Module != nullptr; }

  // Tools
  bool qnApiTools_Create_File_XmlOpts(std::intptr_t scene, const wchar_t* optionsFile);
  bool qnApiTools_SetApiLanguage(const char* language, const char* country);
  // Writes with the options object's format and values; its TARGETFILE then names the file written, the
  // format's extension added to a name without one.
  bool qnApiTools_Create_File_ExpOpts(std::intptr_t scene, qnlab::qnExportOptions* options, const wchar_t* text);
  bool qnApiTools_GetScene_PHL_StandardView2(std::intptr_t targetScene, std::intptr_t sourceScene, int view,
                                             bool hiddenLines, int flag);
  // Arrays of 16 entries; a view of -1 marks an empty entry, whose target is null.
  bool qnApiTools_GetScenes_PHL_StandardViews2(std::intptr_t sourceScene, const std::int16_t* views,
                                               const std::int16_t* hiddenLines, const std::int16_t* flags,
                                               const std::intptr_t* targetScenes);

  // Assembly
  int qnApiAssembly_Create();
  int qnApiAssembly_Clone(int assembly);
  bool qnApiAssembly_Destroy(int assembly);
  bool qnApiAssembly_Clear(int assembly);
  bool qnApiAssembly_SetLanguage(int assembly, const char* language, const char* country);
  // The "_selection_unordered" export when unordered is set and the selection is not empty, else the
  // plain one; a missing export is not replaced by the other.
  int qnApiAssembly_AddProduct(int assembly, const wchar_t* modelFile, const wchar_t* selection,
                               bool unordered = false);
  int qnApiAssembly_AddLibraryProduct(int assembly, const wchar_t* libraryFile, const wchar_t* productName,
                                      const wchar_t* selection, bool unordered = false);
  bool qnApiAssembly_ProductAssignTransformation(int assembly, int product, int transformation);
  std::intptr_t qnApiAssembly_GetScene(int assembly);
  std::intptr_t qnApiAssembly_GetScene_PHL_StandardView(int assembly, int view, bool hiddenLines);
  std::intptr_t qnApiAssembly_GetScene_PHL_StandardView2(int assembly, int view, bool hiddenLines, int flag);
  // matrix: 16 doubles, the row-major view matrix of qnApiPreView3D_View_GetRotation.
  std::intptr_t qnApiAssembly_GetScene_PHL_NonStandardView2(int assembly, const double* matrix, bool hiddenLines,
                                                            int flag);
  // The library's own list; copy or read it before the next call into the library.
  qnQuestAnswList* qnApiAssembly_GetQuestAnswList(int assembly);
  bool qnApiAssembly_SetQuestAnswList(int assembly, const qnQuestAnswList* list);
  bool qnApiAssembly_GetAnswers(int assembly, wchar_t* buffer, int capacity);
  bool qnApiAssembly_SetAnswers(int assemblyOrProduct, const wchar_t* answers);
  bool qnApiAssembly_SetAnswerAt(int assembly, int index, const wchar_t* answer);
  bool qnApiAssembly_SaveAs(int assembly, const wchar_t* file);
  // The answers text of the assembly (capacity 30000); empty and false when the call fails.
  bool GetAnswersText(int assembly, std::wstring& answers);
  bool SetAnswersText(int assembly, const std::wstring& answers);

  // AssemblyTransformation (angles in degrees)
  int qnApiAssemblyTransformation_Create(int assembly);
  bool qnApiAssemblyTransformation_AddScaling(int assembly, int transformation, double factor);
  bool qnApiAssemblyTransformation_AddRotationAroundXAxis(int assembly, int transformation, double angle);
  bool qnApiAssemblyTransformation_AddRotationAroundYAxis(int assembly, int transformation, double angle);
  bool qnApiAssemblyTransformation_AddRotationAroundZAxis(int assembly, int transformation, double angle);
  bool qnApiAssemblyTransformation_AddTranslation(int assembly, int transformation, double x, double y, double z);

  // PreView2D (parent: the host window as an opaque pointer-sized value)
  int qnApiPreView2D_Create2(std::intptr_t parent, int x, int y, int width, int height, int reserved);
  int CreatePreview2D(std::intptr_t parent, int x, int y, int width, int height);
  bool qnApiPreView2D_Zoom_Window(int preview);
  bool qnApiPreView2D_Zoom_Pan(int preview);
  bool qnApiPreView2D_Zoom_All(int preview);
  bool qnApiPreView2D_Zoom_In(int preview);
  bool qnApiPreView2D_Zoom_Out(int preview);
  // color: a COLORREF, 0x00BBGGRR.
  bool qnApiPreView2D_Background_Color(int preview, std::uint32_t color);
  bool qnApiPreView2D_SetScene2(int preview, std::intptr_t scene, bool zoomAll, bool reserved);
  bool SetPreview2DScene(int preview, std::intptr_t scene, bool zoomAll);
  std::int16_t qnApiPreView2D_Set_Menu_Command_Caption(int command, const wchar_t* caption);
  std::int16_t SetPreview2DMenuCaption(int preview, int command, const wchar_t* caption);
  std::int16_t qnApiPreView2D_Get_Menu_Command_Status(int preview, int command);
  std::int16_t qnApiPreView2D_Call_Menu_Command(int preview, int command);

  // PreView3D
  int qnApiPreView3D_Create(std::intptr_t parent, int x, int y, int width, int height);
  bool qnApiPreView3D_Destroy(int preview);
  bool qnApiPreView3D_View_Iso(int preview);
  bool qnApiPreView3D_View_Top(int preview);
  bool qnApiPreView3D_View_Front(int preview);
  bool qnApiPreView3D_View_Right(int preview);
  bool qnApiPreView3D_View_Bottom(int preview);
  bool qnApiPreView3D_View_Back(int preview);
  bool qnApiPreView3D_View_Left(int preview);
  // The library writes the view number into an integer of this object (0 first), copied to view when
  // given; matrix (16 doubles) is the caller's and is written by the library.
  bool qnApiPreView3D_View_GetRotation(int preview, int* view, double* matrix);
  bool qnApiPreView3D_Zoom_Window(int preview);
  bool qnApiPreView3D_Zoom_Pan(int preview);
  bool qnApiPreView3D_Zoom_All(int preview);
  bool qnApiPreView3D_Zoom_In(int preview);
  bool qnApiPreView3D_Zoom_Out(int preview);
  bool qnApiPreView3D_SetScene(int preview, std::intptr_t scene);
  int qnApiPreView3D_Set_Show_Coordinate_Axes(int preview, bool show);
  bool qnApiPreView3D_Background_Colors(int preview, std::uint32_t first, std::uint32_t second);
  std::int16_t qnApiPreView3D_Set_Menu_Command_Caption(int command, const wchar_t* caption);
  std::int16_t SetPreview3DMenuCaption(int preview, int command, const wchar_t* caption);
  std::int16_t qnApiPreView3D_Get_Menu_Command_Status(int preview, int command);
  std::int16_t qnApiPreView3D_Call_Menu_Command(int preview, int command);

  // Exports
  bool qnApiExports_GetNaming(int index, wchar_t* buffer, int capacity);
  bool qnApiExports_GetIsExisting(const wchar_t* format);
  bool qnApiExports_GetIs3D(const wchar_t* format);
  bool qnApiExports_GetIs2D(const wchar_t* format);
  bool qnApiExports_GetHasOptions(const wchar_t* format);
  bool qnApiExports_ShowOptions2(const wchar_t* format, std::intptr_t scene, bool flag);
  bool qnApiExports_DoExport2(const wchar_t* format, std::intptr_t scene, int reserved = 0);
  bool qnApiExports_SetValue(const wchar_t* format, const wchar_t* key, const wchar_t* value);
  // The option's current text, null when the library gives none. The text is this object's copy of the
  // library's and stays valid until the next call of this member; read it at once.
  const wchar_t* qnApiExports_GetValue(const wchar_t* format, const wchar_t* key);
  bool qnApiExports_WriteOptions(const wchar_t* format, const wchar_t* optionsFile, bool withDefaults);
  bool qnApiExports_SetHideInternalFormats(bool hide);
  bool qnApiExports_WriteDirect2(std::intptr_t scene, const wchar_t* optionsFile, const wchar_t* text);

 private:
  std::wstring DllPath;
  std::string LoadError;
  void* Module = nullptr;
  bool LoadedByThis = false;
  std::wstring LastValue;  // the copy qnApiExports_GetValue hands out
};

// The binding qnHelper makes for itself.
class qnApi_internal : public qnApi {
 public:
  using qnApi::qnApi;
  ~qnApi_internal() override;
};

}  // namespace qnlab

/* msvc_abi_check: uses K_7091.dll the way a host built with Microsoft's compiler does, written
   in C and without the plug-in's header. IProcessor's members are looked up under that
   compiler's decorated names, and the processor that GetPlugin returns is called through its
   virtual table: slot i taken from the table pointer at the start of the object and called
   with the __thiscall convention (`this` in ECX, the callee removes its stack arguments).
   Every answer through the table must be byte-identical to the answer of the C export behind
   it, for every request of the given files.

     msvc_abi_check PLUGIN DATA_FOLDER REQUESTS.jsonl ...

   DATA_FOLDER is the enciphered sample data, with its trailing backslash; the requests
   together must name all seven modes. Prints a line for each failed check and a summary;
   the exit status is 1 when a check failed. */
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* GCC applies thiscall to plain function types too, though it warns that the attribute is
   meant for member functions. */
#pragma GCC diagnostic ignored "-Wattributes"
#define THISCALL __attribute__((thiscall))

/* The table of IProcessor as that compiler lays it out. */
enum { kDestructorSlot, kProcessSlot, kGetSchemaSlot, kPrepareSlot };
typedef void*(THISCALL* DestructorSlot)(void* self, unsigned int flags);
typedef uint32_t(THISCALL* ProcessSlot)(void* self, int32_t reserved, const char* request,
                                        char* buffer, uint32_t size);
typedef uint32_t(THISCALL* GetSchemaSlot)(void* self, char* buffer, uint32_t size);
typedef bool(THISCALL* PrepareSlot)(void* self, const char* path);
typedef void (*AnySlot)(void);

/* IProcessor's members as that compiler imports them. */
typedef void*(THISCALL* Constructor)(void* self);
typedef void*(THISCALL* CopyConstructor)(void* self, const void* other);
typedef void*(THISCALL* CopyAssignment)(void* self, const void* other);
typedef void(THISCALL* Destructor)(void* self);

/* The C exports. <windows.h> declares the Windows function GetVersion, so the plug-in's
   export of that name is held under another. */
typedef struct {
  void*(__cdecl* getPlugin)(void);
  int32_t(__cdecl* pluginGetVersion)(void);
  bool(__cdecl* prepare)(const char* path);
  uint32_t(__cdecl* getSchema)(char* buffer, uint32_t size);
  uint32_t(__cdecl* process)(int32_t reserved, const char* request, char* buffer, uint32_t size);
  const char*(__cdecl* lastPrepareError)(void);
} Exports;

static int failures;

static void Fail(const char* what, const char* detail) {
  printf("msvc_abi_check: FAILED: %s%s%s\n", what, detail[0] != '\0' ? ": " : "", detail);
  ++failures;
}

static void Expect(bool holds, const char* what) {
  if (!holds) Fail(what, "");
}

/* Code from Microsoft's compiler relies on a __thiscall function removing its own stack
   arguments; the stack pointer read on both sides of a call shows whether it did. */
#define BALANCED_CALL(name, result, call)                         \
  do {                                                            \
    uintptr_t before_, after_;                                    \
    __asm__ volatile("movl %%esp, %0" : "=r"(before_));           \
    result = (call);                                              \
    __asm__ volatile("movl %%esp, %0" : "=r"(after_));            \
    if (before_ != after_) Fail(name, "the stack is unbalanced"); \
  } while (0)

static AnySlot Slot(const void* object, int index) {
  const AnySlot* table = *(const AnySlot* const*)object;
  return table[index];
}

static void* CallDestructorSlot(void* object, unsigned int flags) {
  void* result;
  BALANCED_CALL("slot 0", result, ((DestructorSlot)Slot(object, kDestructorSlot))(object, flags));
  return result;
}

static uint32_t CallProcessSlot(void* object, const char* request, char* buffer, uint32_t size) {
  uint32_t count;
  BALANCED_CALL("Process", count,
                ((ProcessSlot)Slot(object, kProcessSlot))(object, 0, request, buffer, size));
  return count;
}

static uint32_t CallGetSchemaSlot(void* object, char* buffer, uint32_t size) {
  uint32_t count;
  BALANCED_CALL("GetSchema", count,
                ((GetSchemaSlot)Slot(object, kGetSchemaSlot))(object, buffer, size));
  return count;
}

static bool CallPrepareSlot(void* object, const char* path) {
  bool prepared;
  BALANCED_CALL("Prepare", prepared, ((PrepareSlot)Slot(object, kPrepareSlot))(object, path));
  return prepared;
}

/* A request (or, when `request` is NULL, the schema) asked for through the table of
   `processor` or through the C export. */
typedef struct {
  const Exports* exports;
  void* processor;
  bool throughTable;
  const char* request;
} Query;

static uint32_t Ask(const Query* query, char* buffer, uint32_t size) {
  if (query->request == NULL) {
    return query->throughTable ? CallGetSchemaSlot(query->processor, buffer, size)
                               : query->exports->getSchema(buffer, size);
  }
  return query->throughTable ? CallProcessSlot(query->processor, query->request, buffer, size)
                             : query->exports->process(0, query->request, buffer, size);
}

/* The whole answer: starting with the smallest buffer CS_Process takes, asks again with
   count + 1 bytes while the count says the answer was cut. `firstCount` gets the count of the
   first call. Returns a NUL-terminated copy that the caller frees; NULL for a count of 0. */
static char* WholeAnswer(const Query* query, uint32_t* firstCount) {
  uint32_t size = 256;
  *firstCount = 0;
  for (;;) {
    char* buffer = malloc(size);
    if (buffer == NULL) return NULL;
    const uint32_t count = Ask(query, buffer, size);
    if (*firstCount == 0) *firstCount = count;
    if (count > 0 && count < size) return buffer;
    free(buffer);
    if (count == 0) return NULL;
    size = count + 1;
  }
}

/* Asks `request` (NULL: the schema) both ways and compares the answers byte for byte. */
static bool SameAnswerBothWays(const Exports* exports, void* processor, const char* request) {
  Query query = {exports, processor, true, request};
  uint32_t tableCount, exportCount;
  char* viaTable = WholeAnswer(&query, &tableCount);
  query.throughTable = false;
  char* viaExport = WholeAnswer(&query, &exportCount);
  const bool same = viaTable != NULL && viaExport != NULL && tableCount == exportCount &&
                    strcmp(viaTable, viaExport) == 0;
  free(viaTable);
  free(viaExport);
  return same;
}

/* The export `name`, as the one function pointer type that converts to every other. */
static AnySlot Find(HMODULE module, const char* name) {
  AnySlot address = (AnySlot)GetProcAddress(module, name);
  if (address == NULL) Fail("GetProcAddress finds no export", name);
  return address;
}

static bool BindExports(HMODULE module, Exports* exports) {
  exports->getPlugin = (void*(__cdecl*)(void))Find(module, "GetPlugin");
  exports->pluginGetVersion = (int32_t(__cdecl*)(void))Find(module, "GetVersion");
  exports->prepare = (bool(__cdecl*)(const char*))Find(module, "CS_Prepare");
  exports->getSchema = (uint32_t(__cdecl*)(char*, uint32_t))Find(module, "CS_GetSchema");
  exports->process =
      (uint32_t(__cdecl*)(int32_t, const char*, char*, uint32_t))Find(module, "CS_Process");
  exports->lastPrepareError = (const char*(__cdecl*)(void))Find(module, "CS_LastPrepareError");
  return exports->getPlugin && exports->pluginGetVersion && exports->prepare &&
         exports->getSchema && exports->process && exports->lastPrepareError;
}

/* The class members under their decorated names behave as that compiler's members of the
   declared class: the constructors install the class's own table and return the object, the
   assignment copies nothing and returns its target, and the table's slot 0 frees nothing. */
static void CheckDecoratedMembers(HMODULE module) {
  Constructor construct = (Constructor)Find(module, "??0IProcessor@@QAE@XZ");
  CopyConstructor copyConstruct = (CopyConstructor)Find(module, "??0IProcessor@@QAE@ABV0@@Z");
  CopyAssignment assign = (CopyAssignment)Find(module, "??4IProcessor@@QAEAAV0@ABV0@@Z");
  Destructor destroy = (Destructor)Find(module, "??1IProcessor@@UAE@XZ");
  const void* table = (const void*)(uintptr_t)Find(module, "??_7IProcessor@@6B@");
  if (!construct || !copyConstruct || !assign || !destroy || !table) return;

  /* An IProcessor of that compiler is one pointer: its table. */
  const void* object[1] = {NULL};
  const void* copy[1] = {NULL};
  void* result;
  BALANCED_CALL("??0IProcessor@@QAE@XZ", result, construct(object));
  Expect(result == object && object[0] == table,
         "the default constructor installs ??_7IProcessor@@6B@ and returns the object");
  BALANCED_CALL("??0IProcessor@@QAE@ABV0@@Z", result, copyConstruct(copy, object));
  Expect(result == copy && copy[0] == table,
         "the copy constructor installs ??_7IProcessor@@6B@ and returns the object");
  copy[0] = &copy;
  BALANCED_CALL("??4IProcessor@@QAEAAV0@ABV0@@Z", result, assign(copy, object));
  Expect(result == copy && copy[0] == &copy,
         "the copy assignment copies nothing and returns its target");
  Expect(CallDestructorSlot(object, 1) == object && object[0] == table,
         "slot 0 of ??_7IProcessor@@6B@ returns the object and leaves it alone");
  BALANCED_CALL("??1IProcessor@@UAE@XZ", result, (destroy(object), NULL));
}

/* Prepare through the table answers as CS_Prepare: false for a folder without its trailing
   separator, true for the data folder. */
static bool CheckPrepare(const Exports* exports, void* processor, const char* data) {
  const size_t length = strlen(data);
  char* unterminated = malloc(length + 1);
  if (unterminated == NULL || length == 0) return false;
  memcpy(unterminated, data, length - 1);
  unterminated[length - 1] = '\0';
  Expect(!CallPrepareSlot(processor, unterminated) && !exports->prepare(unterminated),
         "a folder without its trailing separator fails through the table and the export");
  Expect(exports->lastPrepareError()[0] != '\0', "a failed preparation says why");
  free(unterminated);
  const bool prepared = exports->prepare(data) && CallPrepareSlot(processor, data);
  if (!prepared) Fail("Prepare on the data folder", exports->lastPrepareError());
  return prepared;
}

/* The modes that the requests name ("Group"), each once. */
enum { kModeCount = 7, kMaxModes = 16, kMaxModeName = 16 };
typedef struct {
  int count;
  char names[kMaxModes][kMaxModeName];
} ModesSeen;

static void NoteMode(ModesSeen* seen, const char* request) {
  static const char kGroup[] = "\"Group\":\"";
  const char* start = strstr(request, kGroup);
  if (start == NULL) return;
  start += sizeof kGroup - 1;
  const char* end = strchr(start, '"');
  if (end == NULL || end - start >= kMaxModeName) return;
  char name[kMaxModeName];
  memcpy(name, start, (size_t)(end - start));
  name[end - start] = '\0';
  for (int i = 0; i < seen->count; ++i) {
    if (strcmp(seen->names[i], name) == 0) return;
  }
  if (seen->count < kMaxModes) strcpy(seen->names[seen->count++], name);
}

/* Every line of `path` (a line feed ends a line, a carriage return before it is dropped)
   asked both ways. Returns the number of requests, or -1 when the file cannot be read. */
static long CheckRequestsOf(const Exports* exports, void* processor, const char* path,
                            ModesSeen* modes) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) return -1;
  long requests = 0;
  char* line = NULL;
  size_t capacity = 0, length = 0;
  for (int c = fgetc(file);; c = fgetc(file)) {
    if (c != EOF && c != '\n') {
      if (length + 2 > capacity) {
        capacity = capacity * 2 + 256;
        char* grown = realloc(line, capacity);
        if (grown == NULL) break;
        line = grown;
      }
      line[length++] = (char)c;
      continue;
    }
    if (length > 0 && line[length - 1] == '\r') --length;
    if (c == EOF && length == 0) break;
    line[length] = '\0';
    ++requests;
    NoteMode(modes, line);
    if (!SameAnswerBothWays(exports, processor, line)) {
      Fail("the answer through the table differs from CS_Process's", line);
    }
    length = 0;
    if (c == EOF) break;
  }
  free(line);
  fclose(file);
  return requests;
}

/* `delete processor` in a host of that compiler calls slot 0 with bit 0 of the flags set;
   the processor must survive it, as GetPlugin's one object, answering as before. */
static void CheckDeletingDoesNoHarm(const Exports* exports, void* processor) {
  static const char kRequest[] =
      "{\"Group\":\"NRD\",\"Spell\":{\"Id\":\"S1\",\"Episodes\":[{\"Id\":\"E1\",\"RenalMod\":"
      "\"HD\"}]}}";
  Query query = {exports, processor, false, kRequest};
  uint32_t count;
  char* before = WholeAnswer(&query, &count);
  Expect(CallDestructorSlot(processor, 1) == processor, "delete returns the processor");
  Expect(CallDestructorSlot(processor, 0) == processor, "destroying returns the processor");
  Expect(exports->getPlugin() == processor, "GetPlugin answers the same object after delete");
  query.throughTable = true;
  char* after = WholeAnswer(&query, &count);
  Expect(before != NULL && after != NULL && strcmp(before, after) == 0,
         "the processor answers after delete as before it");
  free(before);
  free(after);
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: msvc_abi_check PLUGIN DATA_FOLDER REQUESTS.jsonl ...\n");
    return 2;
  }
  HMODULE module = LoadLibraryA(argv[1]);
  if (module == NULL) {
    fprintf(stderr, "msvc_abi_check: cannot load %s (system error %lu)\n", argv[1],
            (unsigned long)GetLastError());
    return 2;
  }
  Exports exports;
  CheckDecoratedMembers(module);
  if (!BindExports(module, &exports)) return 1;
  Expect(exports.pluginGetVersion() == 11, "the plug-in's GetVersion answers 11");

  void* processor = exports.getPlugin();
  if (processor == NULL) {
    Fail("GetPlugin", "null");
    return 1;
  }
  if (!CheckPrepare(&exports, processor, argv[2])) return 1;
  Expect(SameAnswerBothWays(&exports, processor, NULL),
         "the schema through the table is CS_GetSchema's");
  long total = 0;
  ModesSeen modes = {0};
  for (int i = 3; i < argc; ++i) {
    const long requests = CheckRequestsOf(&exports, processor, argv[i], &modes);
    if (requests <= 0) Fail("no requests read from", argv[i]);
    if (requests > 0) total += requests;
  }
  Expect(modes.count >= kModeCount, "the requests name every one of the seven modes");
  CheckDeletingDoesNoHarm(&exports, processor);
  FreeLibrary(module);

  if (failures > 0) {
    printf("msvc_abi_check: %d checks failed\n", failures);
    return 1;
  }
  printf(
      "msvc_abi_check: the decorated members resolve; the schema and %ld answers of %d files "
      "(%d modes) through the table are byte-identical to the C exports'\n",
      total, argc - 3, modes.count);
  return 0;
}

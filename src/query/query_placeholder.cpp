// Keeps the library non-empty until its first real source arrives.
namespace wendle_query_placeholder {}

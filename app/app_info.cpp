// Placeholder translation unit until the front-end lands.
namespace app {}

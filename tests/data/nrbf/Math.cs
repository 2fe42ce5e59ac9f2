// The maths library's two vector value types, as the game's save file names them.
using System;
using System.Reflection;

[assembly: AssemblyVersion("1.0.0.0")]

namespace Engine
{
    [Serializable]
    public struct Vector2Int
    {
        public int x;
        public int y;
        public Vector2Int(int x, int y) { this.x = x; this.y = y; }
    }

    [Serializable]
    public struct Vector3
    {
        public float x;
        public float y;
        public float z;
        public Vector3(float x, float y, float z) { this.x = x; this.y = y; this.z = z; }
    }
}

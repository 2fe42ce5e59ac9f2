// Writes and checks the sample progresses with the runtime's own BinaryFormatter, so the game's
// save files are tested against a real reader and writer of the format.
//   RoomRenovation.Game.exe write <sample> <file>
//   RoomRenovation.Game.exe check <sample> <file>
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization.Formatters.Binary;
using Engine;
using Nolu;

static class Samples
{
    static ItemData MakeItem(string id, int i)
    {
        var item = new ItemData(id);
        item.currentSize = new Vector2Int(i + 1, 2);
        item.worldPos = new Vector3(0.1f * i, 0.001f, -(float)i);
        item.angles = new Vector3(0f, 45f * i, 0f);
        item.selfRotated = i % 2 == 1;
        item.placeStatus = (EPlace)(i % 6);
        return item;
    }

    static MinigameData Progress()
    {
        var data = new MinigameData();
        data.currentPlayRoomId = 3;
        RoomData room = data.currentPlayRoomData;

        var kitchen = new SiteData("site_kitchen");
        kitchen.currentSize = new Vector2Int(4, 3);
        kitchen.worldPos = new Vector3(1.5f, 0f, -2.25f);
        kitchen.angles = new Vector3(0f, 90f, 0f);
        kitchen.placeStatus = EPlace.Stand;
        kitchen.completed = true;
        kitchen.placed = true;
        foreach (bool isOpened in new[] { true, false, true })
            kitchen.drawersDatas.Add(new DrawersData { IsOpened = isOpened });
        string[] ids = { "cup", "plate", "cup", "lamp", "vase" };
        for (int i = 0; i < 5; ++i) kitchen.AddItemData(MakeItem(ids[i], i));
        room.PlayNewSite(kitchen);
        room.FinishSite(kitchen);

        var desk = new SiteData("site_desk");
        desk.currentSize = new Vector2Int(2, 2);
        room.PlayNewSite(desk);
        room.PlayNewSite(new SiteData("site_shelf"));
        var chair = new SiteData("gh\u1EBF_g\u1ED7");
        chair.currentSize = new Vector2Int(1, 1);
        room.SiteReplay(chair);

        room.bonusItemDatas.Add(MakeItem("bonus_rug", 7));
        room.bonusItemDatas.Add(kitchen.itemDatas[3]);
        return data;
    }

    static MinigameData NullRuns()
    {
        var data = new MinigameData();
        RoomData room = data.currentPlayRoomData;

        var big = new SiteData("site_big");
        for (int i = 0; i < 600; ++i) big.itemDatas.Add(new ItemData("junk"));
        big.itemDatas.Clear();
        for (int i = 0; i < 129; ++i) big.drawersDatas.Add(new DrawersData { IsOpened = i % 3 == 0 });
        while (big.drawersDatas.Count > 1) big.drawersDatas.RemoveAt(big.drawersDatas.Count - 1);
        room.PlayNewSite(big);
        room.PlayNewSite(new SiteData("s2"));
        room.PlayNewSite(new SiteData("s3"));

        for (int i = 0; i < 257; ++i) room.bonusItemDatas.Add(MakeItem("bonus", i % 4));
        room.bonusItemDatas.RemoveAt(256);
        room.bonusItemDatas[5] = null;
        room.currentPlaySiteId = 0;
        return data;
    }

    public static MinigameData Get(string name)
    {
        switch (name)
        {
            case "fresh": return new MinigameData();
            case "progress": return Progress();
            case "nulls": return NullRuns();
            default: throw new ArgumentException("unknown sample " + name);
        }
    }
}

class IdentityComparer : IEqualityComparer<object>
{
    public new bool Equals(object a, object b) { return ReferenceEquals(a, b); }
    public int GetHashCode(object o) { return RuntimeHelpers.GetHashCode(o); }
}

class Comparison
{
    readonly List<string> differences = new List<string>();
    readonly Dictionary<object, object> pairs = new Dictionary<object, object>(new IdentityComparer());
    readonly Dictionary<object, object> reversePairs = new Dictionary<object, object>(new IdentityComparer());

    public List<string> Run(MinigameData e, MinigameData a)
    {
        Same("currentPlayRoomId", e.currentPlayRoomId, a.currentPlayRoomId);
        if (e.currentPlayRoomData == null || a.currentPlayRoomData == null)
        {
            if (e.currentPlayRoomData != a.currentPlayRoomData) Note("currentPlayRoomData", "presence differs");
            return differences;
        }
        RoomData er = e.currentPlayRoomData, ar = a.currentPlayRoomData;
        Same("room.currentPlaySiteId", er.currentPlaySiteId, ar.currentPlaySiteId);
        Same("room.allSitesCompleted", er.allSitesCompleted, ar.allSitesCompleted);
        Same("room.completed", er.completed, ar.completed);
        Lists("room.siteDatas", er.siteDatas, ar.siteDatas);
        Lists("room.bonusItemDatas", er.bonusItemDatas, ar.bonusItemDatas);
        return differences;
    }

    void Note(string where, string what) { differences.Add(where + ": " + what); }

    void Same<T>(string where, T e, T a)
    {
        if (!EqualityComparer<T>.Default.Equals(e, a)) Note(where, "expected " + e + ", got " + a);
    }

    void SameFloat(string where, float e, float a)
    {
        if (BitConverter.ToInt32(BitConverter.GetBytes(e), 0) != BitConverter.ToInt32(BitConverter.GetBytes(a), 0))
            Note(where, "expected " + e.ToString("R") + ", got " + a.ToString("R"));
    }

    static int Version<T>(List<T> list)
    {
        FieldInfo field = typeof(List<T>).GetField("_version", BindingFlags.NonPublic | BindingFlags.Instance);
        return (int)field.GetValue(list);
    }

    bool Pair(string where, object e, object a)
    {
        object seen;
        bool fresh = !pairs.TryGetValue(e, out seen);
        if (fresh) pairs[e] = a;
        object seenBack;
        bool freshBack = !reversePairs.TryGetValue(a, out seenBack);
        if (freshBack) reversePairs[a] = e;
        if ((!fresh && !ReferenceEquals(seen, a)) || (!freshBack && !ReferenceEquals(seenBack, e)))
        {
            Note(where, "records are shared differently");
            return false;
        }
        return fresh && freshBack;
    }

    void Lists<T>(string where, List<T> e, List<T> a) where T : class
    {
        if (e == null || a == null)
        {
            if (e != a) Note(where, "presence differs");
            return;
        }
        Same(where + ".Count", e.Count, a.Count);
        Same(where + ".Capacity", e.Capacity, a.Capacity);
        Same(where + "._version", Version(e), Version(a));
        for (int i = 0; i < Math.Min(e.Count, a.Count); ++i)
        {
            string at = where + "[" + i + "]";
            if (e[i] == null || a[i] == null)
            {
                if (e[i] != a[i]) Note(at, "null differs");
                continue;
            }
            if (Pair(at, e[i], a[i])) Record(at, e[i], a[i]);
        }
    }

    void Record(string where, object e, object a)
    {
        if (e.GetType() != a.GetType())
        {
            Note(where, "expected a " + e.GetType() + ", got a " + a.GetType());
            return;
        }
        var drawers = e as DrawersData;
        if (drawers != null)
        {
            Same(where + ".IsOpened", drawers.IsOpened, ((DrawersData)a).IsOpened);
            return;
        }
        var ei = (ItemData)e;
        var ai = (ItemData)a;
        Same(where + ".itemId", ei.itemId, ai.itemId);
        Same(where + ".currentSize.x", ei.currentSize.x, ai.currentSize.x);
        Same(where + ".currentSize.y", ei.currentSize.y, ai.currentSize.y);
        SameFloat(where + ".worldPos.x", ei.worldPos.x, ai.worldPos.x);
        SameFloat(where + ".worldPos.y", ei.worldPos.y, ai.worldPos.y);
        SameFloat(where + ".worldPos.z", ei.worldPos.z, ai.worldPos.z);
        SameFloat(where + ".angles.x", ei.angles.x, ai.angles.x);
        SameFloat(where + ".angles.y", ei.angles.y, ai.angles.y);
        SameFloat(where + ".angles.z", ei.angles.z, ai.angles.z);
        Same(where + ".selfRotated", ei.selfRotated, ai.selfRotated);
        Same(where + ".placeStatus", ei.placeStatus, ai.placeStatus);
        var es = e as SiteData;
        if (es != null)
        {
            var sa = (SiteData)a;
            Same(where + ".completed", es.completed, sa.completed);
            Same(where + ".placed", es.placed, sa.placed);
            Lists(where + ".drawersDatas", es.drawersDatas, sa.drawersDatas);
            Lists(where + ".itemDatas", es.itemDatas, sa.itemDatas);
        }
    }
}

static class Program
{
    static int Main(string[] args)
    {
        if (args.Length != 3 || (args[0] != "write" && args[0] != "check"))
        {
            Console.Error.WriteLine("usage: write|check <sample> <file>");
            return 2;
        }
        MinigameData expected = Samples.Get(args[1]);
        var formatter = new BinaryFormatter();
        if (args[0] == "write")
        {
            using (FileStream file = File.Create(args[2])) formatter.Serialize(file, expected);
            return 0;
        }
        object root;
        using (FileStream file = File.OpenRead(args[2])) root = formatter.Deserialize(file);
        var actual = root as MinigameData;
        if (actual == null)
        {
            Console.Error.WriteLine("the root is a " + (root == null ? "null" : root.GetType().ToString()));
            return 1;
        }
        List<string> differences = new Comparison().Run(expected, actual);
        foreach (string d in differences) Console.Error.WriteLine(d);
        if (differences.Count > 0) return 1;
        Console.WriteLine("read the game's " + args[1] + " file: same progress");
        return 0;
    }
}

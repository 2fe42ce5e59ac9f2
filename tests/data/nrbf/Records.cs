// The minigame's progress records with the fields, order and operations the game's own have.
using System;
using System.Collections.Generic;
using System.Reflection;
using Engine;

[assembly: AssemblyVersion("1.0.0.0")]

namespace Nolu
{
    public enum EPlace { Lie = 0, Stand = 1, WallHang = 2, BarHang = 3, Stick = 4, Stack = 5 }

    [Serializable]
    public class ItemData
    {
        public string itemId;
        public Vector2Int currentSize;
        public Vector3 worldPos;
        public Vector3 angles;
        public bool selfRotated;
        public EPlace placeStatus;
        public ItemData(string itemId) { this.itemId = itemId; }
    }

    [Serializable]
    public class DrawersData
    {
        public bool IsOpened;
    }

    [Serializable]
    public class SiteData : ItemData
    {
        public bool completed;
        public bool placed;
        public List<DrawersData> drawersDatas = new List<DrawersData>();
        public List<ItemData> itemDatas = new List<ItemData>();
        public SiteData(string siteId) : base(siteId) { }
        public void AddItemData(ItemData itemData) { itemDatas.Add(itemData); }
    }

    [Serializable]
    public class RoomData
    {
        public int currentPlaySiteId = -1;
        public List<SiteData> siteDatas = new List<SiteData>();
        public List<ItemData> bonusItemDatas = new List<ItemData>();
        public bool allSitesCompleted;
        public bool completed;

        public void PlayNewSite(SiteData siteData)
        {
            siteDatas.Add(siteData);
            currentPlaySiteId = siteDatas.Count - 1;
        }

        public void SiteReplay(SiteData siteData)
        {
            if (currentPlaySiteId >= 0 && currentPlaySiteId < siteDatas.Count) siteDatas[currentPlaySiteId] = siteData;
        }

        public void FinishSite(SiteData siteData)
        {
            if (!siteDatas.Contains(siteData)) siteDatas.Add(siteData);
        }
    }

    [Serializable]
    public class MinigameData
    {
        public int currentPlayRoomId;
        public RoomData currentPlayRoomData = new RoomData();
    }
}
